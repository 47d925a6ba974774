/*
 * Assembles the tray tab: painted header, a scrolling column of file rows, the screenshot bar and
 * the empty-tray drop zone, all following DropManager's file list. The header and bar are painted
 * by IntestazioneVassoio and BarraScreenshotVassoio and hit-tested through rettangolo and
 * controlloIn. The rows are widgets that riga() builds when ElencoProgressivo first asks for them
 * and caches by URL. The per-file view state (selection, pointer, button hover, send availability)
 * lives here, and aggiornaRighe pushes it to every built row after each change. A single add is
 * appended directly and the change signal right after it is skipped; any other tray change prunes
 * the selection and rebuilds the list.
 */
#include "views/SmartTrayView.h"

#include "views/BarraScreenshotVassoio.h"
#include "Colori.h"
#include "Controfigure.h"
#include "drops/DropManager.h"
#include "drops/FornitoreMime.h"
#include "views/IntestazioneVassoio.h"
#include "ElencoProgressivo.h"
#include "views/RigaFileVassoio.h"
#include "views/StatoConversione.h"
#include "views/TendinaConversione.h"
#include "drops/TipiVassoio.h"
#include "views/TrayDisegno.h"

#include <QFileInfo>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// How long a quick run of tray changes holds back the question about sending.
constexpr int kAttesaDomandaInvioMs = 250;

// Ties each capture control of the view to the screenshot mode it starts.
struct BottoneCattura {
    SmartTrayView::Controllo controllo;
    ScreenshotMode modo;
};
// Only the three capture controls appear here; modoDi returns nothing for the header controls,
// which is how the two groups are told apart.
constexpr BottoneCattura kBottoniCattura[] = {
    {SmartTrayView::Controllo::intero, ScreenshotMode::fullScreen},
    {SmartTrayView::Controllo::area, ScreenshotMode::area},
    {SmartTrayView::Controllo::finestra, ScreenshotMode::window},
};

// The blue dashed outline over a non-empty tray while a drag hovers it.
class EvidenzaRilascio final : public QWidget {
public:
    explicit EvidenzaRilascio(QWidget* parent) : QWidget(parent)
    {
        // Ignores the mouse so clicks and drops reach the rows beneath. It starts hidden;
        // aggiornaRighe shows it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        TrayDisegno::bordoTratteggiato(p, rect(), TrayDisegno::conOpacita(Colori::blu(), 0.7));
    }
};

// Keeps only local files that pass `prova`, in their original order; non-local URLs are dropped.
QList<QUrl> filtra(const QList<QUrl>& files, bool (*prova)(const QString&))
{
    QList<QUrl> scelti;
    for (const QUrl& u : files)
        if (u.isLocalFile() && prova(u.toLocalFile()))
            scelti << u;
    return scelti;
}

// The tray's own files coming back (a drag out that ended over the panel,
// which hands out stand-ins) would only be listed twice.
bool soloDalVassoio(const QMimeData& dati)
{
    const QList<QUrl> urls = dati.urls();
    // The trailing slash keeps a sibling folder whose name merely starts the same, such as
    // /x/TrayOld beside /x/Tray, from counting as the tray.
    const QString cartella = DropManager::trayFolder() + QLatin1Char('/');
    // An empty URL list does not count as coming from the tray, so a drop carrying only an image
    // or text still passes.
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [&](const QUrl& u) {
        return u.isLocalFile()
               && QFileInfo(Controfigure::originale(u.toLocalFile())).absoluteFilePath().startsWith(cartella);
    });
}

bool accettabile(const QMimeData* dati)
{
    // Rejected when there is no data, or when every URL is already one of the tray's own files.
    if (!dati || soloDalVassoio(*dati))
        return false;
    if (dati->hasUrls() || dati->hasImage() || dati->hasText())
        return true;
    // Also accepts raw image data that offers only an image/ format, without the image flag.
    for (const QString& f : dati->formats())
        if (f.startsWith(QLatin1String("image/")))
            return true;
    return false;
}

// The int cast in rettangolo relies on both enums numbering the header controls alike. This checks
// that chip and svuota line up.
static_assert(int(SmartTrayView::Controllo::chip) == int(IntestazioneVassoio::Controllo::chip)
              && int(SmartTrayView::Controllo::svuota) == int(IntestazioneVassoio::Controllo::svuota));

} // namespace

SmartTrayView::SmartTrayView(DropManager& dropManager, QWidget* parent)
    : QWidget(parent),
      dropManager_(dropManager),
      scorrimento_(new QScrollArea(this)),
      elenco_(new QWidget),
      colonna_(new QVBoxLayout(elenco_)),
      evidenza_(new EvidenzaRilascio(this)),
      statoConversione_(new StatoConversione(dropManager, this)),
      tendina_(std::make_unique<TendinaConversione>(dropManager, richiami_, *this))
{
    setAcceptDrops(true);
    colonna_->setContentsMargins(0, 0, 0, 0);
    // The rows keep 4 points around their card for the lift.
    colonna_->setSpacing(12 - 8);
    colonna_->addStretch(1);
    scorrimento_->setWidget(elenco_);
    scorrimento_->setWidgetResizable(true);
    scorrimento_->setFrameShape(QFrame::NoFrame);
    scorrimento_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A thin, quiet scroll indicator on the dark panel.
    scorrimento_->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 64); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    scorrimento_->viewport()->setAutoFillBackground(false);
    elenco_->setAutoFillBackground(false);
    // The column is filled through riga(i), so rows come from the cache or are built on demand.
    progressivo_ = new ElencoProgressivo(*scorrimento_, *colonna_, [this](int i) { return riga(i); }, this);

    // A single-shot 250 ms timer limits the sending question to one per pause. chiediInvio starts
    // it; a call while it runs sets invioDaChiedere_ instead, and the timeout asks once more.
    domandaInvioRitardata_ = new QTimer(this);
    domandaInvioRitardata_->setSingleShot(true);
    domandaInvioRitardata_->setInterval(kAttesaDomandaInvioMs);
    connect(domandaInvioRitardata_, &QTimer::timeout, this, [this] {
        // std::exchange clears the flag, so any number of held-back calls yield one question. That
        // question restarts the timer in turn.
        if (std::exchange(invioDaChiedere_, false))
            chiediInvio();
    });
    connect(&dropManager_, &DropManager::aggiunto, this, &SmartTrayView::fileAggiunto);
    connect(&dropManager_, &DropManager::draggedFilesChanged, this, &SmartTrayView::trayCambiato);
    connect(&dropManager_, &DropManager::statoCatturaChanged, this, qOverload<>(&SmartTrayView::update));
    // Asked each time the tab shows: a portal installed since counts.
    dropManager_.chiediModiCattura();
    // A file deleted meanwhile elsewhere takes its row away.
    dropManager_.togliScomparsi();
    // The rows come from the tray as it is now; the type cache is filled right after.
    ricostruisciRighe();
    aggiornaStatoVassoio();
}

SmartTrayView::~SmartTrayView() = default;

QRect SmartTrayView::areaFile() const
{
    const int cima = IntestazioneVassoio::kAltezza + IntestazioneVassoio::kSotto;
    // The file area lies between the 32-point header block (24 + 8) and the bar. In a 300-tall tab
    // with a 60-point bar it is 208 tall from y 32; a shorter tab clamps it to 0.
    return QRect(0, cima, width(), qMax(0, height() - cima - altezzaBarra()));
}

int SmartTrayView::altezzaBarra() const { return BarraScreenshotVassoio::altezza(font()); }

QRect SmartTrayView::etichettaScreenshot() const { return BarraScreenshotVassoio::etichetta(font(), size()); }

std::optional<ScreenshotMode> SmartTrayView::modoDi(Controllo controllo)
{
    for (const BottoneCattura& b : kBottoniCattura)
        if (b.controllo == controllo)
            return b.modo;
    return std::nullopt;
}

BarraScreenshotVassoio::Stato SmartTrayView::statoBarra() const
{
    BarraScreenshotVassoio::Stato s;
    // When DropManager reports no list of modes, the Stato default (all three modes) stands.
    if (const auto modi = dropManager_.modiCattura())
        s.possibili = *modi;
    s.nonRiuscita = dropManager_.catturaNonRiuscita();
    return s;
}

bool SmartTrayView::puoCatturare(ScreenshotMode modo) const { return statoBarra().possibili.contains(modo); }

void SmartTrayView::cattura(ScreenshotMode modo)
{
    // The lambda captures a copy of the callbacks, not this, so the completion does not reach into
    // the view.
    const Richiami r = richiami_;
    dropManager_.captureScreenshot(modo, r.onRequestHideNotch, [r](std::optional<QUrl> file) {
        // The capture is reported over before any picture is reported; the picture callback runs
        // only when a file came back.
        if (r.onCatturaTerminata)
            r.onCatturaTerminata();
        if (file && r.onCatturaCompletata)
            r.onCatturaCompletata(*file);
    });
}

QList<QUrl> SmartTrayView::fileInteressati() const
{
    const QList<QUrl> tutti = dropManager_.draggedFiles();
    // With no selection, every tray file counts. Otherwise the tray is filtered by the selection,
    // keeping tray order.
    if (selezionati_.isEmpty())
        return tutti;
    QList<QUrl> scelti;
    for (const QUrl& u : tutti)
        if (selezionati_.contains(u))
            scelti << u;
    return scelti;
}

QList<QUrl> SmartTrayView::immaginiInteressate() const
{
    QList<QUrl> immagini;
    // Image type comes from immaginiNote_, filled when the tray changed, so no file is tested
    // again here.
    for (const QUrl& u : fileInteressati())
        if (immaginiNote_.contains(u))
            immagini << u;
    return immagini;
}

QList<QUrl> SmartTrayView::pdfInteressati() const { return filtra(fileInteressati(), TipiVassoio::ePdf); }

QList<QUrl> SmartTrayView::documentiInteressati() const
{
    return filtra(fileInteressati(), TipiVassoio::eDocumento);
}

QList<MenuConversione::Sezione> SmartTrayView::sezioniConversione() const
{
    // The four lists go in the order of Liste's fields: all files, images, PDFs, documents.
    return MenuConversione::sezioni({fileInteressati(), immaginiInteressate(), pdfInteressati(), documentiInteressati()});
}

void SmartTrayView::converti(const MenuConversione::Voce& voce) { tendina_->converti(voce); }

QMenu* SmartTrayView::apriMenuConversione()
{
    const QRect controllo = rettangolo(Controllo::converti);
    // Returns null when the Converti control is not shown (an empty tray). Otherwise the menu
    // opens 2 points below the control's bottom-left corner, in screen coordinates.
    if (controllo.isEmpty())
        return nullptr;
    return tendina_->apri(sezioniConversione(), mapToGlobal(controllo.bottomLeft() + QPoint(0, 2)));
}

void SmartTrayView::alternaSelezione(const QUrl& file)
{
    // A toggle: remove returns false when the file was not selected, and then it is added.
    if (!selezionati_.remove(file))
        selezionati_.insert(file);
    aggiornaRighe();
}

void SmartTrayView::annullaSelezione()
{
    selezionati_.clear();
    aggiornaRighe();
}

// Emptying goes through DropManager. The rows go when its change signal brings trayCambiato.
void SmartTrayView::svuotaVassoio() { dropManager_.setDraggedFiles({}); }

void SmartTrayView::chiediInvio()
{
    // While files keep coming, at most once per pause: the question looks at every file.
    if (domandaInvioRitardata_->isActive()) {
        invioDaChiedere_ = true;
        return;
    }
    domandaInvioRitardata_->start();
    // Each question gets a number. An answer is dropped if a later question was asked, if the view
    // is gone (the QPointer is null) or if it matches the current value, so only a real change
    // repaints.
    const int domanda = ++domandaInvio_;
    QPointer<SmartTrayView> io(this);
    // The question covers the whole tray, not just the selection.
    dropManager_.puoInviareConAirDrop(dropManager_.draggedFiles(), [io, domanda](bool si) {
        if (!io || domanda != io->domandaInvio_ || si == io->airDropDisponibile_)
            return;
        io->airDropDisponibile_ = si;
        io->aggiornaRighe();
    });
}

bool SmartTrayView::eImmagine(const QUrl& u)
{
    // Caches the image test per URL; only the first lookup of a URL touches the file.
    auto it = tipiNoti_.find(u);
    if (it == tipiNoti_.end())
        it = tipiNoti_.insert(u, u.isLocalFile() && TipiVassoio::eImmagine(u.toLocalFile()));
    return it.value();
}

void SmartTrayView::aggiornaStatoVassoio()
{
    const QList<QUrl> files = dropManager_.draggedFiles();
    chiediInvio();
    // The cache is rebuilt with the current URLs only, so entries for removed files are dropped.
    // Known answers are reused through eImmagine before the swap.
    QHash<QUrl, bool> noti;
    immaginiNote_.clear();
    for (const QUrl& u : files) {
        noti.insert(u, eImmagine(u));
        if (noti.value(u))
            immaginiNote_.insert(u);
    }
    tipiNoti_ = std::move(noti);
}

void SmartTrayView::fileAggiunto(const QUrl& file)
{
    // Marks that the change signal following this add is already handled by the incremental append
    // below.
    appenaAggiunto_ = true;
    chiediInvio();
    if (eImmagine(file))
        immaginiNote_.insert(file);
    elencati_ << file;
    // The add is appended as one more row; the existing rows are left untouched.
    progressivo_->imposta(int(elencati_.size()));
    scorrimento_->setVisible(true);
    aggiornaRighe();
}

void SmartTrayView::trayCambiato()
{
    // The first change after an add only clears the flag and returns; any later change rebuilds.
    if (std::exchange(appenaAggiunto_, false))
        return;
    aggiornaStatoVassoio();
    const QList<QUrl> files = dropManager_.draggedFiles();
    const QSet<QUrl> presenti(files.begin(), files.end());
    // Selected files no longer in the tray are dropped from the selection.
    selezionati_.intersect(presenti);
    ricostruisciRighe();
}

RigaFileVassoio* SmartTrayView::nuovaRiga(const QUrl& file)
{
    // Rows are children of the scrolled widget. Each signal either triggers a tray action or
    // updates the view state, followed by a refresh of every row.
    auto* riga = new RigaFileVassoio(file, elenco_);
    connect(riga, &RigaFileVassoio::selezioneAlternata, this, &SmartTrayView::alternaSelezione);
    connect(riga, &RigaFileVassoio::invioChiesto, this, [this](const QUrl& f) { dropManager_.inviaConAirDrop({f}); });
    connect(riga, &RigaFileVassoio::eliminazioneChiesta, this, [this](const QUrl& f) { dropManager_.rimuovi(f); });
    connect(riga, &RigaFileVassoio::puntatoreEntrato, this, [this](const QUrl& f) {
        rigaSottoIlMouse_ = f;
        aggiornaRighe();
    });
    // Another row may have claimed the pointer already.
    connect(riga, &RigaFileVassoio::puntatoreUscito, this, [this](const QUrl& f) {
        if (rigaSottoIlMouse_ == f)
            rigaSottoIlMouse_.reset();
        aggiornaRighe();
    });
    connect(riga, &RigaFileVassoio::hoverInvioCambiato, this, [this](const QUrl& f, bool sopra) {
        // Only one file per button counts as hovered. A false from any row clears it.
        hoveredAirDropFile_ = sopra ? std::optional<QUrl>(f) : std::nullopt;
        aggiornaRighe();
    });
    connect(riga, &RigaFileVassoio::hoverEliminaCambiato, this, [this](const QUrl& f, bool sopra) {
        hoveredDeleteFile_ = sopra ? std::optional<QUrl>(f) : std::nullopt;
        aggiornaRighe();
    });
    return riga;
}

RigaFileVassoio* SmartTrayView::riga(int indice)
{
    const QUrl& u = elencati_[indice];
    // Equal URLs share one row, since elencati_ is deduplicated and the cache is keyed by URL.
    RigaFileVassoio* r = costruite_.value(u);
    if (!r) {
        r = nuovaRiga(u);
        // A new row gets its state at once; aggiornaRighe reaches only rows already in the cache.
        r->setStato(statoPer(u));
        costruite_.insert(u, r);
    }
    return r;
}

QList<RigaFileVassoio*> SmartTrayView::righe() const
{
    QList<RigaFileVassoio*> r;
    // Lists only the rows laid out so far (posate), in tray order.
    for (int i = 0; i < progressivo_->posate(); ++i)
        r << costruite_.value(elencati_[i]);
    return r;
}

void SmartTrayView::ricostruisciRighe()
{
    // Rows of files still listed are kept (with their icon); equal URLs are one row.
    const QList<QUrl> files = dropManager_.draggedFiles();
    QSet<QUrl> visti;
    elencati_.clear();
    for (const QUrl& u : files)
        if (!visti.contains(u)) {
            visti.insert(u);
            elencati_ << u;
        }
    // A row may be mid-event (its own delete button): it goes later.
    for (auto it = costruite_.begin(); it != costruite_.end();) {
        // Rows whose file left the tray are removed from the layout and hidden at once. They are
        // deleted later, and dropped from the cache so a returning file gets a fresh row.
        if (!visti.contains(it.key())) {
            colonna_->removeWidget(it.value());
            it.value()->hide();
            it.value()->deleteLater();
            it = costruite_.erase(it);
        } else {
            ++it;
        }
    }
    progressivo_->imposta(int(elencati_.size()));
    // The scroll area is hidden on an empty tray so the painted drop zone beneath shows through.
    scorrimento_->setVisible(!files.isEmpty());
    aggiornaRighe();
}

RigaFileVassoio::Stato SmartTrayView::statoPer(const QUrl& u) const
{
    return {.selezionata = selezionati_.contains(u),
            .sottoIlMouse = rigaSottoIlMouse_ == u,
            .invioDisponibile = airDropDisponibile_,
            .hoverInvio = hoveredAirDropFile_ == u,
            .hoverElimina = hoveredDeleteFile_ == u};
}

void SmartTrayView::aggiornaRighe()
{
    for (RigaFileVassoio* r : std::as_const(costruite_))
        r->setStato(statoPer(r->file()));
    // The dashed outline appears only over a non-empty tray during a drag. An empty tray shows the
    // drag through disegnaZonaVuota's fill instead.
    evidenza_->setVisible(isDropTargeted_ && !dropManager_.draggedFiles().isEmpty());
    update();
}

QString SmartTrayView::testoChip() const { return IntestazioneVassoio::testoChip(int(selezionati_.size())); }

IntestazioneVassoio::Stato SmartTrayView::statoIntestazione() const
{
    return {.pieno = !dropManager_.draggedFiles().isEmpty(),
            .invioDisponibile = airDropDisponibile_,
            .selezionati = int(selezionati_.size())};
}

QRect SmartTrayView::rettangolo(Controllo controllo) const
{
    if (const auto modo = modoDi(controllo))
        return statoBarra().possibili.isEmpty() ? QRect() : BarraScreenshotVassoio::bottone(*modo, font(), size());
    return IntestazioneVassoio::rettangolo(IntestazioneVassoio::Controllo(int(controllo)), font(), width(),
                                           statoIntestazione());
}

std::optional<SmartTrayView::Controllo> SmartTrayView::controlloIn(const QPoint& punto) const
{
    // The first control whose box contains the point wins, in this order.
    for (Controllo c : {Controllo::chip, Controllo::converti, Controllo::invio, Controllo::svuota, Controllo::intero,
                        Controllo::area, Controllo::finestra})
        if (rettangolo(c).contains(punto))
            return c;
    return std::nullopt;
}

QString SmartTrayView::aiuto(const QPoint& punto) const
{
    const auto c = controlloIn(punto);
    if (!c)
        return {};
    const qsizetype n = selezionati_.size();
    switch (*c) {
    case Controllo::chip:
        return tr("Annulla la selezione");
    case Controllo::converti:
        return n > 0 ? tr("Trasforma i %n elementi selezionati", nullptr, int(n)) : tr("Trasforma i file del vassoio");
    case Controllo::invio:
        return n > 0 ? tr("Invia i %n elementi selezionati con AirDrop", nullptr, int(n)) : tr("Invia tutto il vassoio con AirDrop");
    case Controllo::svuota:
        return tr("Svuota il vassoio");
    default:
        // Only capture controls reach this branch. An available mode has no tooltip; an
        // unavailable one explains why.
        return puoCatturare(*modoDi(*c)) ? QString() : tr("Non disponibile in questa sessione");
    }
}

void SmartTrayView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Controls act on release, and only for the left button.
    const auto c = controlloIn(e->position().toPoint());
    if (!c)
        return;
    switch (*c) {
    case Controllo::chip:
        annullaSelezione();
        break;
    case Controllo::converti:
        apriMenuConversione();
        break;
    case Controllo::invio:
        dropManager_.inviaConAirDrop(fileInteressati());
        break;
    case Controllo::svuota:
        svuotaVassoio();
        break;
    default:
        // Dimmed capture buttons ignore clicks.
        if (puoCatturare(*modoDi(*c)))
            cattura(*modoDi(*c));
        break;
    }
}

bool SmartTrayView::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        TrayDisegno::mostraAiuto(this, h, aiuto(h->pos()));
        return true;
    }
    return QWidget::event(e);
}

void SmartTrayView::resizeEvent(QResizeEvent*)
{
    scorrimento_->setGeometry(areaFile());
    evidenza_->setGeometry(areaFile());
    // The outline is raised above the scroll area that shares its box.
    evidenza_->raise();
    const QRect file = areaFile();
    // QRect's bottom() is top + height - 1, hence the +1: the conversion status strip fills
    // exactly the last kAltezza points of the file area.
    statoConversione_->setGeometry(file.left(), file.bottom() + 1 - StatoConversione::kAltezza, file.width(),
                                   StatoConversione::kAltezza);
    statoConversione_->raise();
}

void SmartTrayView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Paint order: header, then the empty zone under an empty tray, then the bar.
    IntestazioneVassoio::disegna(p, font(), width(), statoIntestazione());
    if (dropManager_.draggedFiles().isEmpty())
        disegnaZonaVuota(p);
    BarraScreenshotVassoio::disegna(p, font(), size(), statoBarra());
}

void SmartTrayView::disegnaZonaVuota(QPainter& p)
{
    const QRect zona = areaFile();
    if (isDropTargeted_) {
        p.setPen(Qt::NoPen);
        p.setBrush(TrayDisegno::conOpacita(Colori::accento(), 0.15));
        // While a drag hovers the empty tray, a 15% accent fill is drawn inside the dashed border.
        p.drawRoundedRect(QRectF(zona).adjusted(1, 1, -1, -1), 16, 16);
    }
    TrayDisegno::bordoTratteggiato(p, zona, TrayDisegno::secondario(0.5));
    const QFont f = TrayDisegno::carattere(font(), 13, QFont::DemiBold);
    const QRect interno = zona.adjusted(24, 24, -24, -24);
    // The text height is measured with word wrap inside the area inset by 24, so a wrapped message
    // stays centred.
    const int altezzaTesto = QFontMetrics(f).boundingRect(interno, Qt::AlignHCenter | Qt::TextWordWrap,
                                                         tr("Trascina qui file, link o immagini")).height();
    // The 40-point symbol, a 12-point gap and the text are centred as one block. With the inner
    // centre at y 150 and 32 points of text, the block starts at 150 - 42 = 108.
    const int cima = interno.center().y() - (40 + 12 + altezzaTesto) / 2;
    TrayDisegno::simbolo(p, QStringLiteral("tray.and.arrow.down.fill"), QRectF(interno.left(), cima, interno.width(), 40),
                         40, TrayDisegno::conOpacita(Colori::blu(), 0.8));
    p.setFont(f);
    p.setPen(TrayDisegno::secondario());
    p.drawText(QRect(interno.left(), cima + 40 + 12, interno.width(), altezzaTesto), Qt::AlignHCenter | Qt::TextWordWrap,
               tr("Trascina qui file, link o immagini"));
}

void SmartTrayView::setDropTargeted(bool si)
{
    // Refreshes only on a change, since drag moves call this on every event.
    if (si == isDropTargeted_)
        return;
    isDropTargeted_ = si;
    aggiornaRighe();
}

void SmartTrayView::valutaTrascinamento(QDragMoveEvent* e)
{
    // A drag is accepted only over the file area and only with acceptable data; over the header or
    // bar it is refused.
    const bool dentro = areaFile().contains(e->position().toPoint()) && accettabile(e->mimeData());
    if (dentro)
        e->acceptProposedAction();
    else
        e->ignore();
    setDropTargeted(dentro);
}

void SmartTrayView::dragEnterEvent(QDragEnterEvent* e)
{
    valutaTrascinamento(e);
    // A drag coming down from the notch enters over the header: it is taken
    // in there too, as only a drag accepted on entering is followed, and the
    // moves then accept it over the file area alone.
    if (accettabile(e->mimeData()))
        e->accept();
}

void SmartTrayView::dragMoveEvent(QDragMoveEvent* e) { valutaTrascinamento(e); }

// Leaving clears the tinted fill and the outline.
void SmartTrayView::dragLeaveEvent(QDragLeaveEvent*) { setDropTargeted(false); }

void SmartTrayView::dropEvent(QDropEvent* e)
{
    setDropTargeted(false);
    const DropManager::Fornitori fornitori =
        accettabile(e->mimeData()) ? fornitoriDaMime(*e->mimeData()) : DropManager::Fornitori();
    if (fornitori.isEmpty()) {
        e->ignore();
        return;
    }
    // Accepted at once; the items are read and copied afterwards.
    dropManager_.handleProviderDrop(fornitori);
    e->acceptProposedAction();
}
