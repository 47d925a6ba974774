/*
 * Draws one voice memo as a rounded card: a first row with play, the name or a rename field,
 * rename, transcribe and delete buttons, and under it up to three lines of transcript with a copy
 * button. Button clicks go straight to VoiceManager with the row's URL, and every manager change
 * signal leads to aggiorna, which rebuilds the buttons and transcript from the manager's state.
 * Renaming is shared through StatoRinomina: the row whose URL it holds shows the field, and
 * clearing that URL ends editing in every row. Hovering drives the evidenza_ value that paintEvent
 * uses, and pressing then moving past the drag distance starts a drag of the memo's file.
 */
#include "MemoRowView.h"

#include "Colori.h"
#include "Controfigure.h"
#include "NotificheApp.h"
#include "PulsanteSimbolo.h"
#include "StileVoce.h"
#include "VoiceManager.h"
#include "TrascinamentoUscente.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

using namespace StileVoce;

namespace {

// Room around the card for its hover growth and shadow.
constexpr int bordo = 4;
// The most of a transcript the row lays out.
constexpr qsizetype kCaratteriMostrati = 600;

// The memo's name on one line, elided at the right.
class NomeMemo final : public QWidget {
public:
    explicit NomeMemo(QWidget* parent) : QWidget(parent)
    {
        setFont(carattere(14, QFont::Medium));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Presses on the name pass to the row beneath, so a drag can start from the name.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void impostaTesto(const QString& t)
    {
        testo_ = t;
        update();
    }
    QString testo() const { return testo_; }
    // One line of the font high; the minimum width of 20 lets the layout shrink the name, and
    // paintEvent elides whatever no longer fits.
    QSize sizeHint() const override { return {120, fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return {20, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(primario());
        // Elided to the current width, so a name wider than the widget ends in an ellipsis.
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(testo_, Qt::ElideRight, width()));
    }

private:
    QString testo_;
};

} // namespace

// Emits even when the URL is unchanged; every row listening re-checks whether it is the one being
// edited, and an empty URL means none is.
void StatoRinomina::impostaUrl(const QUrl& url)
{
    url_ = url;
    emit urlCambiato();
}

// No signal: the typed name is only read when a row enters edit mode or confirms.
void StatoRinomina::impostaNome(const QString& nome) { nome_ = nome; }

MemoRowView::MemoRowView(const QUrl& url, VoiceManager& manager, StatoRinomina& rinomina, QWidget* parent)
    : QWidget(parent), url_(url), manager_(manager), rinomina_(rinomina),
      animazioneEvidenza_(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    play_ = new PulsanteSimbolo(QStringLiteral("play.circle.fill"), 22, primario(), this);
    play_->setObjectName(QStringLiteral("play"));
    nome_ = new NomeMemo(this);
    rinominaPulsante_ = new PulsanteSimbolo(QStringLiteral("pencil"), 13, secondario(), this);
    rinominaPulsante_->setObjectName(QStringLiteral("rinomina"));
    trascrivi_ = new PulsanteSimbolo(QStringLiteral("text.viewfinder"), 13, secondario(), this);
    trascrivi_->setObjectName(QStringLiteral("trascrivi"));
    trascrivi_->setToolTip(tr("Trascrivi il memo"));
    // A child of the transcribe button, so it draws over the button; aggiorna centres it and shows
    // it only while this memo is transcribed.
    attesa_ = new IndicatoreAttivita(9, trascrivi_);
    elimina_ = new PulsanteSimbolo(QStringLiteral("trash"), 13, [] {
        QColor c = Colori::rosso();
        c.setAlphaF(0.8);
        return c;
    }(), this);
    elimina_->setObjectName(QStringLiteral("elimina"));

    rigaTrascrizione_ = new QWidget(this);
    trascrizione_ = new QLabel(rigaTrascrizione_);
    trascrizione_->setObjectName(QStringLiteral("trascrizione"));
    trascrizione_->setWordWrap(true);
    // A transcript longer than its three lines shows its beginning.
    trascrizione_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    trascrizione_->setFont(carattere(10));
    QPalette tinta = trascrizione_->palette();
    tinta.setColor(QPalette::WindowText, QColor(255, 255, 255, 150));
    trascrizione_->setPalette(tinta);
    // Transparent like the name, so a drag can also start over the transcript.
    trascrizione_->setAttribute(Qt::WA_TransparentForMouseEvents);
    trascrizione_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    copia_ = new PulsanteSimbolo(QStringLiteral("doc.on.doc"), 10, secondario(), rigaTrascrizione_);
    copia_->setObjectName(QStringLiteral("copia"));
    copia_->setToolTip(tr("Copia la trascrizione"));

    auto* riga = new QHBoxLayout;
    // Kept so that campo() can insert the rename field right after the name.
    primaRiga_ = riga;
    riga->setSpacing(10);
    riga->setContentsMargins(0, 0, 0, 0);
    riga->addWidget(play_);
    riga->addWidget(nome_, 1);
    riga->addWidget(rinominaPulsante_);
    riga->addWidget(trascrivi_);
    riga->addWidget(elimina_);

    auto* rigaTesto = new QHBoxLayout(rigaTrascrizione_);
    rigaTesto->setContentsMargins(2, 0, 0, 0);
    rigaTesto->setSpacing(6);
    rigaTesto->addWidget(trascrizione_, 1, Qt::AlignTop);
    rigaTesto->addWidget(copia_, 0, Qt::AlignTop);

    auto* colonna = new QVBoxLayout(this);
    colonna->setSpacing(6);
    // Each margin grows by bordo so the content keeps clear of the room left for the hover growth
    // and shadow.
    colonna->setContentsMargins(12 + bordo, 8 + bordo, 12 + bordo, 8 + bordo);
    colonna->addLayout(riga);
    colonna->addWidget(rigaTrascrizione_);

    connect(play_, &QAbstractButton::clicked, this, [this] { manager_.playMemo(url_); });
    connect(rinominaPulsante_, &QAbstractButton::clicked, this, [this] {
        // The name is stored before the URL because the URL's signal makes aggiornaModifica copy
        // the stored name into the field; the other order would show the previous name.
        rinomina_.impostaNome(nomeMostrato());
        rinomina_.impostaUrl(url_);
    });
    connect(trascrivi_, &QAbstractButton::clicked, this, [this] {
        manager_.transcribe(url_);
        emit trascrizioneRichiesta(url_);
    });
    connect(elimina_, &QAbstractButton::clicked, this, [this] { manager_.deleteMemo(url_); });
    connect(copia_, &QAbstractButton::clicked, this, [this] {
        QClipboard* appunti = QGuiApplication::clipboard();
        appunti->clear();
        appunti->setText(manager_.transcriptFor(url_));
    });

    // Every manager change is answered by a full refresh of this row.
    connect(&manager_, &VoiceManager::playingURLChanged, this, &MemoRowView::aggiorna);
    connect(&manager_, &VoiceManager::trascrizioniChanged, this, &MemoRowView::aggiorna);
    connect(&manager_, &VoiceManager::trascrizioneInCorsoChanged, this, &MemoRowView::aggiorna);
    connect(&manager_, &VoiceManager::isRecordingChanged, this, &MemoRowView::aggiorna);
    connect(&manager_, &VoiceManager::recordingsChanged, this, &MemoRowView::aggiorna);
    connect(&rinomina_, &StatoRinomina::urlCambiato, this, &MemoRowView::aggiornaModifica);

    animazioneEvidenza_->setDuration(160);
    animazioneEvidenza_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animazioneEvidenza_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        evidenza_ = v.toReal();
        update();
    });

    // The name comes from the URL, which stays fixed for the row, so it is set only here.
    static_cast<NomeMemo*>(nome_)->impostaTesto(nomeMostrato());
    aggiorna();
    aggiornaModifica();
}

// The file's name without its last suffix: "a.b.m4a" shows "a.b".
QString MemoRowView::nomeMostrato() const { return QFileInfo(url_.toLocalFile()).completeBaseName(); }

bool MemoRowView::inModifica() const { return rinomina_.url() == url_; }

void MemoRowView::aggiorna()
{
    play_->impostaSimbolo(manager_.playingURL() == url_ ? QStringLiteral("pause.circle.fill")
                                                         : QStringLiteral("play.circle.fill"));
    const QString testo = manager_.transcriptFor(url_);
    const bool inCorso = manager_.trascrizioneInCorso() == url_;
    // A memo still being recorded is no file to transcribe yet.
    trascrivi_->setVisible(testo.isEmpty() && !manager_.inScrittura(url_));
    trascrivi_->setEnabled(!inCorso);
    // An empty symbol leaves the disabled button blank behind the spinner, and disabling it keeps
    // a second request from being sent.
    trascrivi_->impostaSimbolo(inCorso ? QString() : QStringLiteral("text.viewfinder"));
    // Centred on the button's size hint: a hint 24 wide and a spinner 10 wide give x = 7.
    attesa_->move((trascrivi_->sizeHint().width() - attesa_->width()) / 2,
                  (trascrivi_->sizeHint().height() - attesa_->height()) / 2);
    attesa_->setVisible(inCorso);
    rigaTrascrizione_->setVisible(!testo.isEmpty());
    // Three lines show far less than this; laying out more would only cost.
    trascrizione_->setText(testo.left(kCaratteriMostrati));
    // At most three lines of transcript.
    trascrizione_->setMaximumHeight(QFontMetrics(trascrizione_->font()).lineSpacing() * 3);
}

QLineEdit* MemoRowView::campo()
{
    // Made on the first rename: a long list builds many rows and renames few.
    if (campo_)
        return campo_;
    campo_ = new QLineEdit(this);
    campo_->setObjectName(QStringLiteral("campoNome"));
    campo_->setPlaceholderText(tr("Nuovo nome..."));
    campo_->setFont(carattere(12, QFont::Medium));
    campo_->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: rgba(255,255,255,0.10);"
                                         " border: 1px solid rgba(255,255,255,0.25); border-radius: 5px;"
                                         " padding: 2px 6px; }"));
    // Inserted after the hidden name with stretch 1, so the field takes the name's place.
    primaRiga_->insertWidget(primaRiga_->indexOf(nome_) + 1, campo_, 1);
    // textEdited, not textChanged: the setText in aggiornaModifica does not write back into the
    // shared state.
    connect(campo_, &QLineEdit::textEdited, this, [this](const QString& t) { rinomina_.impostaNome(t); });
    connect(campo_, &QLineEdit::returnPressed, this, &MemoRowView::conferma);
    return campo_;
}

void MemoRowView::aggiornaModifica()
{
    const bool modifica = inModifica();
    nome_->setVisible(!modifica);
    rinominaPulsante_->setVisible(!modifica);
    if (modifica) {
        QLineEdit* c = campo();
        c->setVisible(true);
        c->setText(rinomina_.nome());
        // Focus moves to the field so typing goes there at once.
        c->setFocus(Qt::OtherFocusReason);
    } else if (campo_) {
        campo_->setVisible(false);
        campo_->clearFocus();
    }
}

void MemoRowView::conferma()
{
    // A name that is blank once trimmed renames nothing, but editing still ends.
    const QString nome = rinomina_.nome().trimmed();
    if (!nome.isEmpty())
        manager_.renameMemo(url_, nome);
    // Clearing the URL signals every row, this one included, to hide its field.
    rinomina_.impostaUrl({});
}

void MemoRowView::impostaSottoIlMouse(bool valore)
{
    // An unchanged state would otherwise restart the animation from where it stands.
    if (sottoIlMouse_ == valore)
        return;
    sottoIlMouse_ = valore;
    animazioneEvidenza_->stop();
    // Starting from the current value makes a reversal continue smoothly: leaving at 0.4 animates
    // 0.4 to 0 over the full 160 ms.
    animazioneEvidenza_->setStartValue(evidenza_);
    animazioneEvidenza_->setEndValue(valore ? 1.0 : 0.0);
    animazioneEvidenza_->start();
}

void MemoRowView::enterEvent(QEnterEvent*) { impostaSottoIlMouse(true); }
void MemoRowView::leaveEvent(QEvent*) { impostaSottoIlMouse(false); }

void MemoRowView::mousePressEvent(QMouseEvent* e)
{
    // Only a left press can lead to a drag; the point is kept to measure the movement from.
    premuto_ = e->button() == Qt::LeftButton;
    inizioPressione_ = e->position().toPoint();
}

void MemoRowView::mouseMoveEvent(QMouseEvent* e)
{
    if (!premuto_ || !(e->buttons() & Qt::LeftButton))
        return;
    // Manhattan distance: a move of (6, 3) counts 9, so with a drag distance of 10 nothing starts
    // yet.
    if ((e->position().toPoint() - inizioPressione_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared first so one press starts at most one drag.
    premuto_ = false;
    avviaTrascinamento();
}

void MemoRowView::avviaTrascinamento()
{
    // The shell starts watching the buttons before the drag takes the pointer.
    emit NotificheApp::shared().trascinamentoAvviato();
    auto* dati = new QMimeData;
    // A file URL: the drop keeps the file's own name, .m4a included; a
    // stand-in, so a target that moves it leaves the memo where it is.
    dati->setUrls({Controfigure::per(QUrl::fromLocalFile(QFileInfo(url_.toLocalFile()).absoluteFilePath()))});
    // When set, the callback receives the data in place of a QDrag.
    if (consegnaTrascinamento) {
        consegnaTrascinamento(dati);
    } else {
        auto* drag = new QDrag(this);
        drag->setMimeData(dati);
        // The drag image is the row itself, scaled down to at most 260 px wide.
        drag->setPixmap(grab().scaledToWidth(qMin(width(), 260), Qt::SmoothTransformation));
        TrascinamentoUscente::esegui(*drag);
    }
    // Emitted once the drag has been handed off, pairing the start notice above.
    emit NotificheApp::shared().trascinamentoFinito();
}

void MemoRowView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card sits bordo pixels inside the widget on every side.
    const QRectF carta = QRectF(rect()).adjusted(bordo, bordo, -bordo, -bordo);
    // Up to 1.2 % larger at full hover: a 300 px card grows by 3.6 px, within the 8 px the two
    // borders leave.
    const qreal scala = 1.0 + 0.012 * evidenza_;
    // The translations make the scaling happen about the card's centre rather than the widget's
    // corner.
    p.translate(carta.center());
    p.scale(scala, scala);
    p.translate(-carta.center());

    QPainterPath forma;
    forma.addRoundedRect(carta, 14, 14);
    if (evidenza_ > 0) {
        // Soft shadow below the card: a few widened layers, 3 px down.
        for (int i = 4; i >= 1; --i) {
            // Widening of 8, 6, 4 and 2 px for i from 4 down to 1; the layers overlap, so the
            // shadow is darkest next to the card.
            const qreal allarga = 8.0 * i / 4;
            QPainterPath ombra;
            ombra.addRoundedRect(carta.translated(0, 3).adjusted(-allarga / 2, -allarga / 2, allarga / 2, allarga / 2),
                                 14 + allarga / 2, 14 + allarga / 2);
            // Each layer has alpha int(255 * 0.18 * evidenza_ / 4), which is 11 at full hover.
            p.fillPath(ombra, QColor(0, 0, 0, int(255 * 0.18 * evidenza_ / 4)));
        }
    }
    // Fill alpha rises from 25 at rest to 40 at full hover.
    p.fillPath(forma, QColor(255, 255, 255, int(255 * (0.10 + 0.06 * evidenza_))));
    // A hairline of 0.5 px at alpha 20 outlines the card.
    p.setPen(QPen(QColor(255, 255, 255, int(255 * 0.08)), 0.5));
    p.drawPath(forma);
}
