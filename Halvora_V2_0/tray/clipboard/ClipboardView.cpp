/*
 * Builds the clipboard panel: a header, a search field beside a "Copia Tutto" button, a scrolling
 * list of entries or an empty-state message in its place, and a button that clears the history.
 * The view's copy and clear signals are relayed to ClipboardManager, and both typing in the search
 * field and a change to the history rerun aggiorna. Filtering first tests the bytes held in
 * memory. For a long text kept in a file that misses there, the file is searched on a
 * single-thread worker and the result comes back queued to the GUI thread. Results for the current
 * search are cached so a refresh does not repeat them, and a new or empty search cancels the
 * searches still running.
 */
#include "clipboard/ClipboardView.h"

#include "clipboard/ClipboardManager.h"
#include "clipboard/ColoriAppunti.h"
#include "clipboard/ElencoAppunti.h"
#include "Simboli.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>

using namespace ColoriAppunti;

namespace {


// A default font sized in pixels rather than points, so the panel's pixel measurements below
// follow it exactly.
QFont fontPixel(int pixel, QFont::Weight peso = QFont::Normal)
{
    QFont f;
    f.setPixelSize(pixel);
    f.setWeight(peso);
    return f;
}

// Fills `r` as a rounded rectangle with `raggio` in both directions; edges are smooth only where
// the painter already has antialiasing on.
void riempiArrotondato(QPainter& p, const QRectF& r, qreal raggio, const QColor& colore)
{
    QPainterPath forma;
    forma.addRoundedRect(r, raggio, raggio);
    p.fillPath(forma, colore);
}

// A button drawn by a function; disabled, it is drawn at a lower opacity.
class PulsanteDipinto final : public QAbstractButton {
public:
    using Disegno = std::function<void(QPainter&, const QRect&)>;
    // The size is fixed by `misura` through sizeHint, and the whole look is left to `disegno`,
    // called with the widget's rect on each paint.
    PulsanteDipinto(QSize misura, qreal opacitaDisabilitato, Disegno disegno, QWidget* parent)
        : QAbstractButton(parent), misura_(misura), opacitaDisabilitato_(opacitaDisabilitato),
          disegno_(std::move(disegno))
    {
        setCursor(Qt::PointingHandCursor);
        // Takes no focus, so a click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return misura_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Opacity is set before `disegno` runs, so everything it draws is dimmed while disabled;
        // aggiorna relies on this to show the buttons' state.
        p.setOpacity(isEnabled() ? 1.0 : opacitaDisabilitato_);
        disegno_(p, rect());
    }

private:
    QSize misura_;
    qreal opacitaDisabilitato_;
    Disegno disegno_;
};

// Symbol and text side by side, centred in `r`.
void disegnaEtichetta(QPainter& p, const QRect& r, const QString& simbolo, int lato, const QString& testo,
                      const QFont& font, const QColor& colore, int spazio)
{
    const QFontMetrics fm(font);
    // The width of symbol, gap and text together, used to centre the pair: with lato 13, spazio 6
    // and a text 80 px wide, 99 px, starting 49 px left of the centre.
    const int larghezza = lato + spazio + fm.horizontalAdvance(testo);
    const int x = r.center().x() - larghezza / 2;
    p.drawPixmap(x, r.center().y() - lato / 2, Simboli::pixmap(simbolo, lato, colore, p.device()->devicePixelRatioF()));
    p.setFont(font);
    p.setPen(colore);
    p.drawText(QRect(x + lato + spazio, r.top(), larghezza, r.height()), Qt::AlignLeft | Qt::AlignVCenter, testo);
}

// The panel's title row: a clipboard symbol and the translated title, painted rather than laid
// out.
class Intestazione final : public QWidget {
public:
    using QWidget::QWidget;
    // Ten pixels taller than the font; paintEvent draws in the top part only, leaving those ten as
    // space below the title.
    QSize sizeHint() const override { return {300, QFontMetrics(font()).height() + 10}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Aligned with the search row and the rows, inside the panel's padding.
        const QRect riga(0, 0, width(), height() - 10);
        const int lato = 13;
        p.drawPixmap(riga.left(), riga.center().y() - lato / 2,
                     Simboli::pixmap(QStringLiteral("doc.on.clipboard.fill"), lato, teal(), devicePixelRatioF()));
        p.setFont(font());
        p.setPen(secondario());
        p.drawText(riga.adjusted(lato + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   ClipboardView::tr("CLIPBOARD HISTORY"));
    }
};

class CampoRicerca final : public QWidget {
public:
    // Puts `campo` on a rounded backdrop; the left margin of 8 + 14 + 8 = 30 px keeps the field
    // clear of the lens that paintEvent draws at x = 8.
    explicit CampoRicerca(QLineEdit* campo, QWidget* parent) : QWidget(parent)
    {
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(8 + kLatoLente + 8, 8, 8, 8);
        l->addWidget(campo);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        riempiArrotondato(p, rect(), 8, conOpacita(primario(), 0.05));
        p.drawPixmap(8, height() / 2 - kLatoLente / 2,
                     Simboli::pixmap(QStringLiteral("magnifyingglass"), kLatoLente, secondario(), devicePixelRatioF()));
    }

private:
    static constexpr int kLatoLente = 14;
};

// What the panel shows in place of the list when no row is left; its text is also its accessible
// name.
class StatoVuoto final : public QWidget {
public:
    using QWidget::QWidget;
    void setTesto(const QString& t)
    {
        testo_ = t;
        setAccessibleName(t);
        update();
    }
    QString testo() const { return testo_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect area = rect().adjusted(24, 24, -24, -24);
        const int lato = 40;
        const QFont font = fontPixel(13, QFont::Bold);
        const int altezzaTesto = QFontMetrics(font).height();
        // Icon, a 12 px gap and one line of text are centred as one block: with the area centred
        // at y = 150 and a text 16 px high, the block is 68 px tall and starts at y = 116.
        const int cima = area.center().y() - (lato + 12 + altezzaTesto) / 2;
        p.drawPixmap(area.center().x() - lato / 2, cima,
                     Simboli::pixmap(QStringLiteral("doc.on.clipboard"), lato, conOpacita(teal(), 0.7),
                                     devicePixelRatioF()));
        p.setFont(font);
        p.setPen(secondario());
        p.drawText(QRect(area.left(), cima + lato + 12, area.width(), altezzaTesto), Qt::AlignCenter, testo_);
    }

private:
    QString testo_;
};

} // namespace

ClipboardView::ClipboardView(ClipboardManager& manager, QWidget* parent) : QWidget(parent), manager_(manager)
{
    // One thread: file searches run one at a time, and the destructor has a single task to wait
    // for.
    lettore_.setMaxThreadCount(1);
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(12);

    auto* intestazione = new Intestazione(this);
    QFont fontIntestazione = fontPixel(16, QFont::Bold);
    fontIntestazione.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    intestazione->setFont(fontIntestazione);
    colonna->addWidget(intestazione);

    ricerca_ = new QLineEdit(this);
    ricerca_->setObjectName(QStringLiteral("ricerca"));
    ricerca_->setFrame(false);
    ricerca_->setPlaceholderText(tr("Cerca negli appunti..."));
    ricerca_->setFont(fontPixel(13));
    QPalette pal = ricerca_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, primario());
    pal.setColor(QPalette::PlaceholderText, conOpacita(secondario(), 0.8));
    ricerca_->setPalette(pal);
    auto* rigaRicerca = new QHBoxLayout;
    rigaRicerca->setContentsMargins(0, 0, 0, 0);
    rigaRicerca->setSpacing(8);
    rigaRicerca->addWidget(new CampoRicerca(ricerca_, this), 1);

    const QFont fontCopia = fontPixel(12, QFont::Medium);
    const QString testoCopia = tr("Copia Tutto");
    // Wide enough for a 13 px symbol, a 6 px gap and the text, plus 20 px of padding; 10 px taller
    // than the text.
    const QSize misuraCopia(13 + 6 + QFontMetrics(fontCopia).horizontalAdvance(testoCopia) + 20,
                            QFontMetrics(fontCopia).height() + 10);
    copiaTutto_ = new PulsanteDipinto(
        misuraCopia, 0.5,
        [fontCopia, testoCopia](QPainter& p, const QRect& r) {
            riempiArrotondato(p, r, 6, conOpacita(teal(), 0.12));
            disegnaEtichetta(p, r, QStringLiteral("doc.on.doc"), 13, testoCopia, fontCopia, teal(), 6);
        },
        this);
    copiaTutto_->setObjectName(QStringLiteral("copiaTutto"));
    rigaRicerca->addWidget(copiaTutto_, 0, Qt::AlignVCenter);
    colonna->addLayout(rigaRicerca);

    // Created without a parent; setWidget hands it to the scroll area.
    elenco_ = new ElencoAppunti;
    scorrimento_ = new QScrollArea(this);
    scorrimento_->setWidget(elenco_);
    scorrimento_->setWidgetResizable(true);
    scorrimento_->setFrameShape(QFrame::NoFrame);
    scorrimento_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scorrimento_->viewport()->setAutoFillBackground(false);
    elenco_->setAutoFillBackground(false);
    scorrimento_->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,90); border-radius: 2px; min-height: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, QScrollBar::sub-page"
        " { background: none; height: 0; }"));
    colonna->addWidget(scorrimento_, 1);

    vuoto_ = new StatoVuoto(this);
    vuoto_->setObjectName(QStringLiteral("statoVuoto"));
    // List and empty state share the stretch; aggiorna keeps exactly one of them visible.
    colonna->addWidget(vuoto_, 1);

    const QFont fontSvuota = fontPixel(11, QFont::DemiBold);
    const QString testoSvuota = tr("Svuota cronologia");
    // The 200 px width is only the hint: the Expanding policy set below stretches it across the
    // column.
    svuota_ = new PulsanteDipinto(
        QSize(200, QFontMetrics(fontSvuota).height() + 20), 0.6,
        [fontSvuota, testoSvuota](QPainter& p, const QRect& r) {
            riempiArrotondato(p, r, 12, materialeRegolare());
            disegnaEtichetta(p, r, QStringLiteral("trash"), 12, testoSvuota, fontSvuota, primario(), 6);
        },
        this);
    svuota_->setObjectName(QStringLiteral("svuota"));
    svuota_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    colonna->addWidget(svuota_);

    // Both a new search and a change to the history rebuild the rows.
    connect(ricerca_, &QLineEdit::textChanged, this, &ClipboardView::aggiorna);
    connect(&manager_, &ClipboardManager::copiedItemsChanged, this, &ClipboardView::aggiorna);
    connect(elenco_, &ElencoAppunti::copia, this, &ClipboardView::copiaRichiesta);
    connect(copiaTutto_, &QAbstractButton::clicked, this, &ClipboardView::copiaTuttoRichiesta);
    connect(svuota_, &QAbstractButton::clicked, this, &ClipboardView::svuotaRichiesta);

    // The view's own signals carry each request on to the manager, so clicks reach it only through
    // them.
    connect(this, &ClipboardView::copiaRichiesta, &manager_, &ClipboardManager::copia);
    connect(this, &ClipboardView::copiaTuttoRichiesta, &manager_, &ClipboardManager::copyAllToClipboard);
    // Clearing is an empty assignment, which notifies copiedItemsChanged and so refreshes this
    // view too.
    connect(this, &ClipboardView::svuotaRichiesta, &manager_, [this] { manager_.setCopiedItems({}); });
    aggiorna();
}

// Flags the running search to give up and waits for it, so no worker task still holds `io` once
// the view is gone.
ClipboardView::~ClipboardView()
{
    basta_->store(true);
    lettore_.waitForDone();
}

QString ClipboardView::searchText() const { return ricerca_->text(); }

// Cancels every search started so far: the old flag is set, so those searches stop and their
// queued results are dropped, and later searches get a fresh flag.
void ClipboardView::lasciaRicerche() const
{
    basta_->store(true);
    basta_ = std::make_shared<std::atomic<bool>>(false);
    // The count of pending searches starts again, since the cancelled ones will never decrement
    // it.
    inCerca_ = 0;
}

void ClipboardView::cercaNelFile(const Appunto& voce, const QString& ricerca) const
{
    // Counted until its result arrives, unless cancelled first.
    ++inCerca_;
    auto* io = const_cast<ClipboardView*>(this);
    // The task holds its own shared_ptr to the file, keeping the cache file alive for the search
    // even if its entry leaves the history; it captures the flag in force now, not the member.
    lettore_.start([io, file = voce.file(), ricerca, basta = basta_] {
        const bool si = file->contieneTesto(ricerca, basta.get());
        // The result is handed back to the GUI thread, where the view's state lives.
        QMetaObject::invokeMethod(
            io,
            [io, file, ricerca, si, basta] {
                // Set when the search was cancelled or the view torn down: the result belongs to
                // an older search and is dropped.
                if (basta->load())
                    return;
                --io->inCerca_;
                // Records the result on every cached row of that file, so the next filtered reuses
                // it instead of searching again.
                for (Corrispondenza& c : io->corrispondenze_)
                    if (c.voce.file() == file && io->ricercaFiltrata_ == ricerca)
                        c.si = si;
                // Only a match changes what is shown; a miss leaves the row hidden, as it already
                // is.
                if (si)
                    io->aggiorna();
            },
            Qt::QueuedConnection);
    });
}

// Rows matching the search box. Results are cached in corrispondenze_ per search text, so a row
// already judged is not judged again; a long text whose in-memory beginning misses gets a file
// search, whose later match refreshes the view.
QList<Appunto> ClipboardView::filtered() const
{
    const QList<Appunto>& voci = manager_.voci();
    const QString ricerca = searchText();
    // An empty search shows every entry and drops the cache along with all running searches.
    if (ricerca.isEmpty()) {
        corrispondenze_.clear();
        ricercaFiltrata_.clear();
        lasciaRicerche();
        return voci;
    }
    // A different search invalidates every cached result and cancels the searches still running
    // for the old text.
    if (ricerca != ricercaFiltrata_) {
        corrispondenze_.clear();
        ricercaFiltrata_ = ricerca;
        lasciaRicerche();
    }
    // Keyed by the address of each entry's bytes: copies of an entry share them, and the cached
    // copies keep them alive, so an address found here means bytes already judged for this search.
    QHash<const char*, bool> note;
    for (const Corrispondenza& c : std::as_const(corrispondenze_))
        note.insert(c.voce.utf8().constData(), c.si);
    QList<Corrispondenza> nuove;
    QList<Appunto> risultato;
    for (const Appunto& v : voci) {
        const auto it = note.constFind(v.utf8().constData());
        // A row met before keeps its result, even a miss whose file search is still running, so no
        // file is searched twice for one search.
        bool si = it != note.cend() ? it.value() : ClipboardManager::corrisponde(v, ricerca);
        // Only the beginning of a long text is in memory: the rest is read on the worker.
        if (it == note.cend() && !si && v.file())
            cercaNelFile(v, ricerca);
        nuove.append({v, si});
        if (si)
            risultato << v;
    }
    // Rebuilt from the current history each time, so entries that left it leave the cache too.
    corrispondenze_ = nuove;
    return risultato;
}

void ClipboardView::aggiorna()
{
    const QList<Appunto> righe = filtered();
    elenco_->setVoci(righe);
    scorrimento_->setVisible(!righe.isEmpty());
    vuoto_->setVisible(righe.isEmpty());
    // The empty state says why: nothing copied yet, or nothing matching the search.
    static_cast<StatoVuoto*>(vuoto_)->setTesto(searchText().isEmpty() ? tr("Copia un testo per iniziare")
                                                                      : tr("Nessun risultato"));
    // Copia Tutto follows the whole history while clearing follows the rows shown, so a search
    // with no result disables only clearing.
    copiaTutto_->setEnabled(!manager_.voci().isEmpty());
    svuota_->setEnabled(!righe.isEmpty());
    copiaTutto_->update();
    svuota_->update();
}
