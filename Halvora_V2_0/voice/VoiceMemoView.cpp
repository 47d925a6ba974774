/*
 * Builds the voice memo panel: a header, the record button, a status row, an empty-state picture
 * and a scrolling list of memo rows, all read from a VoiceManager. The button stops a running
 * recording or asks for the microphone and starts one. The manager's isRecordingChanged, cambiato
 * and recordingsChanged signals refresh the button, the status row and the list. Rows are cached
 * per URL in righe_, so they keep their state when the list reorders. A single StatoRinomina is
 * shared by every row, and its URL is passed on to the manager.
 */
#include "VoiceMemoView.h"

#include "Colori.h"
#include "ElencoProgressivo.h"
#include "MemoRowView.h"
#include "NomiMemo.h"
#include "PulsanteRegistrazione.h"
#include "Simboli.h"
#include "StileVoce.h"
#include "VoiceManager.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

using namespace StileVoce;

namespace {

// "VOICE MEMOS" with its red microphone.
class Intestazione final : public QWidget {
public:
    explicit Intestazione(QWidget* parent) : QWidget(parent)
    {
        font_ = carattere(16, QFont::Bold);
        font_.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        // The widget is the font's line height plus 8 px; paintEvent draws within height() − 8,
        // leaving 8 px free below.
        setFixedHeight(QFontMetrics(font_).height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int alto = height() - 8;
        const int simbolo = 11;
        // Centres the 11 px symbol in the text band: a band 20 px tall puts it at y = 4, and the
        // text begins 6 px after it.
        p.drawPixmap(0, (alto - simbolo) / 2,
                     Simboli::pixmap(QStringLiteral("mic.fill"), simbolo, Colori::rosso(), devicePixelRatioF()));
        p.setFont(font_);
        p.setPen(secondario());
        p.drawText(QRect(simbolo + 6, 0, width() - simbolo - 6, alto), Qt::AlignVCenter | Qt::AlignLeft,
                   VoiceMemoView::tr("VOICE MEMOS"));
    }

private:
    QFont font_;
};

// The elapsed time while recording, else the last error, else nothing.
class RigaStato final : public QWidget {
public:
    // Holds a reference to the manager and reads it on every paint, so it must not outlive it.
    RigaStato(VoiceManager& m, QWidget* parent) : QWidget(parent), m_(m)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setObjectName(QStringLiteral("stato"));
    }

    QString testo() const
    {
        if (m_.isRecording())
            return NomiMemo::testoDurata(m_.recordingDuration());
        return m_.errorMessage();
    }
    // Hidden when there is no text, so the layout gives it no room and no spacing.
    void aggiorna()
    {
        setVisible(!testo().isEmpty());
        updateGeometry();
        update();
    }
    bool hasHeightForWidth() const override { return true; }
    // While recording, the height is one line of the duration font. Otherwise it is the height of
    // the wrapped message, at w minus 24 (12 px margins each side) minus 16 (12 px symbol + 4 px
    // gap). For w = 300 that wraps at 260 px. qMax(1, …) keeps the width positive on very narrow
    // widgets.
    int heightForWidth(int w) const override
    {
        if (m_.isRecording())
            return QFontMetrics(carattereDurata()).height();
        const QFontMetrics fm(carattere(11));
        return fm.boundingRect(QRect(0, 0, qMax(1, w - 24 - 16), 1000), Qt::TextWordWrap, testo()).height();
    }
    // Before the first layout width() is 0, so the hint is measured at 300 px.
    QSize sizeHint() const override { return {200, heightForWidth(width() > 0 ? width() : 300)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_.isRecording()) {
            p.setFont(carattereDurata());
            p.setPen(Colori::rosso());
            p.drawText(rect(), Qt::AlignCenter, testo());
            return;
        }
        // Symbol and message centred, the message wrapped on several lines.
        const QFont f = carattere(11);
        const QFontMetrics fm(f);
        const int simbolo = 12;
        const QRect zona = rect().adjusted(12, 0, -12, 0);
        // Wraps at the same width heightForWidth assumes, so the text fits the height the layout
        // reserved.
        const QRect testoR = fm.boundingRect(QRect(0, 0, zona.width() - simbolo - 4, 1000),
                                             Qt::TextWordWrap | Qt::AlignHCenter, testo());
        const int largo = simbolo + 4 + testoR.width();
        // Centres symbol and text as one block: with a zone 276 px wide and text 100 px wide,
        // largo = 116 and x = 12 + 80 = 92.
        const int x = zona.left() + (zona.width() - largo) / 2;
        p.drawPixmap(x, (fm.height() - simbolo) / 2,
                     Simboli::pixmap(QStringLiteral("exclamationmark.triangle.fill"), simbolo, secondario(),
                                     devicePixelRatioF()));
        p.setFont(f);
        p.setPen(secondario());
        p.drawText(QRect(x + simbolo + 4, 0, testoR.width(), height()), Qt::TextWordWrap | Qt::AlignHCenter,
                   testo());
    }

private:
    static QFont carattereDurata()
    {
        // The interface font's digits share one width, so the time does not jitter.
        return carattere(16, QFont::DemiBold);
    }
    VoiceManager& m_;
};

// "Nessuna registrazione" with its waveform.
class StatoVuoto final : public QWidget {
public:
    explicit StatoVuoto(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("statoVuoto"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    // Stacks the items from the top: a 34 px waveform at y = 12, the title 8 px below it, and the
    // note 8 px below the title.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor rosso = Colori::rosso();
        rosso.setAlphaF(0.7);
        const int simbolo = 34;
        int y = 12;
        p.drawPixmap((width() - simbolo) / 2, y,
                     Simboli::pixmap(QStringLiteral("waveform"), simbolo, rosso, devicePixelRatioF()));
        y += simbolo + 8;
        const QFont titolo = carattere(13, QFont::Medium);
        p.setFont(titolo);
        p.setPen(secondario());
        p.drawText(QRect(0, y, width(), QFontMetrics(titolo).height()), Qt::AlignHCenter,
                   VoiceMemoView::tr("Nessuna registrazione"));
        y += QFontMetrics(titolo).height() + 8;
        const QFont nota = carattere(10);
        p.setFont(nota);
        p.setPen(terziario());
        p.drawText(QRect(0, y, width(), QFontMetrics(nota).height()), Qt::AlignHCenter,
                   VoiceMemoView::tr("Premi il pulsante rosso per iniziare."));
    }
};

} // namespace

// rinomina_ is created in the initialiser list, before any row, because riga() passes it to each
// row it makes.
VoiceMemoView::VoiceMemoView(VoiceManager& manager, QWidget* parent)
    : QWidget(parent), manager_(manager), rinomina_(new StatoRinomina(this))
{
    pulsante_ = new PulsanteRegistrazione(this);
    pulsante_->setObjectName(QStringLiteral("registra"));
    stato_ = new RigaStato(manager_, this);
    vuoto_ = new StatoVuoto(this);

    scorrimento_ = new QScrollArea(this);
    scorrimento_->setObjectName(QStringLiteral("elencoMemo"));
    scorrimento_->setFrameShape(QFrame::NoFrame);
    scorrimento_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scorrimento_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scorrimento_->setWidgetResizable(true);
    scorrimento_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    contenitore_ = new QWidget;
    elenco_ = new QVBoxLayout(contenitore_);
    elenco_->setContentsMargins(0, 4, 0, 4);
    // Each row keeps 4 px around its card, so 4 + 2 + 4 leaves 10 px between cards.
    elenco_->setSpacing(10 - 8); // the rows keep 4 px around their card
    // The trailing stretch keeps rows packed at the top. It has no widget, so righe() skips it.
    elenco_->addStretch(1);
    scorrimento_->setWidget(contenitore_);
    // The callback indexes memo_, which must therefore be refreshed before progressivo_ is told
    // the count.
    progressivo_ = new ElencoProgressivo(*scorrimento_, *elenco_, [this](int i) { return riga(memo_[i]); }, this);
    // Rows fade out at both edges of the list.
    auto* dissolvenza = new QGraphicsOpacityEffect(scorrimento_);
    // ObjectBoundingMode maps 0..1 to the scroll area's height. Rows fade across the top 5 % and
    // the bottom 7 %.
    QLinearGradient gradiente(0, 0, 0, 1);
    gradiente.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradiente.setColorAt(0.0, Qt::transparent);
    gradiente.setColorAt(0.05, Qt::black);
    gradiente.setColorAt(0.93, Qt::black);
    gradiente.setColorAt(1.0, Qt::transparent);
    dissolvenza->setOpacityMask(gradiente);
    scorrimento_->setGraphicsEffect(dissolvenza);

    auto* colonna = new QVBoxLayout(this);
    // Left and right, the padding every module of the panel keeps.
    colonna->setContentsMargins(0, 8, 0, 8);
    colonna->setSpacing(16);
    colonna->addWidget(new Intestazione(this));
    colonna->addWidget(pulsante_, 0, Qt::AlignHCenter);
    colonna->addWidget(stato_);
    // Both take the spare height, and aggiornaElenco keeps at most one of them visible. While the
    // first memo records, neither is shown.
    colonna->addWidget(vuoto_, 1);
    colonna->addWidget(scorrimento_, 1);

    // The manager leaves the name of a memo being renamed to the user.
    connect(rinomina_, &StatoRinomina::urlCambiato, this, [this] { manager_.setMemoInRinomina(rinomina_->url()); });
    connect(pulsante_, &QAbstractButton::clicked, this, [this] {
        if (manager_.isRecording())
            manager_.stopRecording();
        else
            manager_.requestMicrophoneAndRecord();
    });
    // The list is refreshed here too, because whether the empty state shows depends on
    // isRecording.
    connect(&manager_, &VoiceManager::isRecordingChanged, this, [this] {
        pulsante_->impostaRegistrando(manager_.isRecording());
        aggiornaElenco();
    });
    connect(&manager_, &VoiceManager::cambiato, this, &VoiceMemoView::aggiornaStato);
    connect(&manager_, &VoiceManager::recordingsChanged, this, &VoiceMemoView::aggiornaElenco);

    // Signals report only later changes, so the starting state is applied once here.
    pulsante_->impostaRegistrando(manager_.isRecording());
    aggiornaStato();
    aggiornaElenco();
}

void VoiceMemoView::showEvent(QShowEvent*)
{
    manager_.chiediAccessoMicrofono();
    // Opening the tab during a recording starts the pulse at once.
    pulsante_->impostaRegistrando(manager_.isRecording());
    pulsante_->riavviaPulsazione();
}

// Returns the rows in layout order; only MemoRowView widgets are collected.
QList<MemoRowView*> VoiceMemoView::righe() const
{
    QList<MemoRowView*> r;
    for (int i = 0; i < elenco_->count(); ++i)
        if (auto* riga = qobject_cast<MemoRowView*>(elenco_->itemAt(i)->widget()))
            r << riga;
    return r;
}

// isVisibleTo(this) judges visibility relative to this view, so the text is available even while
// the view itself is hidden.
QString VoiceMemoView::testoStato() const
{
    return stato_->isVisibleTo(this) ? static_cast<RigaStato*>(stato_)->testo() : QString();
}

void VoiceMemoView::aggiornaStato()
{
    static_cast<RigaStato*>(stato_)->aggiorna();
}

MemoRowView* VoiceMemoView::riga(const QUrl& memo)
{
    // A row is created once per URL, parented to contenitore_, and reused afterwards. Its
    // transcription requests are forwarded by the view's own signal.
    MemoRowView* r = righe_.value(memo);
    if (!r) {
        r = new MemoRowView(memo, manager_, *rinomina_, contenitore_);
        connect(r, &MemoRowView::trascrizioneRichiesta, this, &VoiceMemoView::trascrizioneRichiesta);
        righe_.insert(memo, r);
    }
    return r;
}

void VoiceMemoView::aggiornaElenco()
{
    memo_ = manager_.recordings();
    const QSet<QUrl> presenti(memo_.begin(), memo_.end());
    // Rows of memos that are gone go; the others keep their state and move into order.
    for (auto it = righe_.begin(); it != righe_.end();) {
        if (!presenti.contains(it.key())) {
            // The row is taken out of the layout and hidden at once. deleteLater postpones
            // destruction to the event loop, so a row still on the call stack is not freed under
            // it.
            it.value()->deleteLater();
            elenco_->removeWidget(it.value());
            it.value()->hide();
            it = righe_.erase(it);
        } else {
            ++it;
        }
    }
    // Removed rows are gone from the layout before the count is set, so the new count applies only
    // to rows still present.
    progressivo_->imposta(int(memo_.size()));
    // While the first memo records, the running time says what happens:
    // "Nessuna registrazione" under it would contradict it.
    vuoto_->setVisible(memo_.isEmpty() && !manager_.isRecording());
    scorrimento_->setVisible(!memo_.isEmpty());
}
