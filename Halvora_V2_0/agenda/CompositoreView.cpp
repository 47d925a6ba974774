/*
 * Builds the reminder composer's widgets on top of CompositorePromemoria, which holds the typed
 * text, the chosen time, repetition and notice, and creates reminders. BarraCompositore is the
 * input row: typing feeds the composer, Return or the clock menu creates a quick reminder, the
 * microphone toggles dictation, and a button shows or hides the details. PannelloDettagli edits
 * the exact time, repetition and notice, and has a create button. Each widget redraws on the
 * composer's cambiato through aggiorna(), which copies the composer's state back into it.
 */
#include "CompositoreView.h"

#include "Colori.h"
#include "CompositorePromemoria.h"
#include "DettaturaVocale.h"
#include "PulsanteSimbolo.h"
#include "StileAgenda.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace StileAgenda;

namespace {

// Corner radius shared by the bar's and the details panel's backgrounds.
constexpr int kRaggioMateriale = 12;

// Dark menus, as the notch around them.
QMenu* creaMenu(QWidget* parent)
{
    // Owned by parent and built once; every click of its button reopens the same menu.
    auto* m = new QMenu(parent);
    m->setStyleSheet(QStringLiteral("QMenu { background: #2a2a2c; color: white; border: 1px solid #3a3a3c;"
                                    " border-radius: 6px; padding: 4px; }"
                                    "QMenu::item { padding: 4px 16px; border-radius: 4px; }"
                                    "QMenu::item:selected { background: rgb(88, 86, 214); }"));
    return m;
}

// Opens without blocking, with the menu's top-left at the button's bottom-left, mapped to screen
// coordinates.
void apriSotto(QMenu* menu, QWidget* pulsante) { menu->popup(pulsante->mapToGlobal(QPoint(0, pulsante->height()))); }

// Symbol and text side by side in one capsule of the details panel.
QSize misuraCapsula(const QString& testo)
{
    const QFontMetrics fm(carattere(10, QFont::Medium));
    // Width is 8 px padding, a 9 px symbol, a 4 px gap, the text and 8 px padding; height is the
    // line height plus 4 px above and below. A 40 px label gives 8 + 9 + 4 + 40 + 8 = 69 px. These
    // offsets must match disegnaCapsula or the text is clipped.
    return {8 + 9 + 4 + fm.horizontalAdvance(testo) + 8, 4 + fm.height() + 4};
}

void disegnaCapsula(QPainter& p, const QRect& r, const QString& simbolo, const QString& testo)
{
    riempiCapsula(p, r, velo());
    // The symbol is centred at 8 + 4.5, the middle of its 9 px slot after the left padding, and
    // nudged half a pixel down.
    disegnaSimbolo(p, simbolo, 9, secondario(), QPointF(r.left() + 8 + 4.5, r.center().y() + 0.5));
    p.setFont(carattere(10, QFont::Medium));
    p.setPen(secondario());
    // The text box starts after the padding, symbol and gap (21 px) and ends 8 px before the right
    // edge, as misuraCapsula measured.
    p.drawText(r.adjusted(8 + 9 + 4, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, testo);
}

} // namespace

PulsanteAgenda::PulsanteAgenda(Misura misura, Disegno disegno, QWidget* parent)
    : QAbstractButton(parent), misura_(std::move(misura)), disegno_(std::move(disegno))
{
    // With Qt::NoFocus a click on these buttons never takes focus away from the text field.
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PulsanteAgenda::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pressed button is drawn at 60% opacity. The drawing function runs on every paint, so the
    // button shows the composer's current state once update() is called.
    p.setOpacity(isDown() ? 0.6 : 1.0);
    disegno_(p, rect());
}

BarraCompositore::BarraCompositore(CompositorePromemoria& compositore, QWidget* parent)
    : QWidget(parent), compositore_(compositore), campo_(new QLineEdit(this)), menuRapido_(creaMenu(this))
{
    // Builds the field, the quick menu and three painted buttons; aggiorna() at the end brings
    // them in line with the composer.
    auto* riga = new QHBoxLayout(this);
    riga->setContentsMargins(10, 8, 10, 8);
    riga->setSpacing(8);

    auto* piu = new QLabel(this);
    piu->setPixmap(Simboli::pixmap(QStringLiteral("plus.circle"), 13, Colori::indaco(), devicePixelRatioF()));
    riga->addWidget(piu);

    campo_->setFrame(false);
    // Only a click gives it the keyboard, never the panel's opening.
    campo_->setFocusPolicy(Qt::ClickFocus);
    campo_->setFont(carattere(12));
    // Room for a first letter that leans out of its box ("J", "f").
    campo_->setTextMargins(2, 0, 2, 0);
    campo_->setPlaceholderText(tr("Ricordami di…"));
    // Hides macOS's focus ring; the frameless field, on a transparent base, shows the bar's own
    // background.
    campo_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette pal = campo_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, primario());
    pal.setColor(QPalette::PlaceholderText, terziario());
    campo_->setPalette(pal);
    // The filter watches presses and focus changes to tell the composer when the user is writing.
    campo_->installEventFilter(this);
    riga->addWidget(campo_, 1);
    // textEdited is emitted only for the user's own edits, not for setText, so aggiorna writing
    // the composer's text back does not echo.
    connect(campo_, &QLineEdit::textEdited, &compositore_, &CompositorePromemoria::setNuovoPromemoria);
    // Return creates at once with QuandoRicordare::fraUnQuartoDOra.
    connect(campo_, &QLineEdit::returnPressed, &compositore_,
            [this] { compositore_.creaRapido(QuandoRicordare::fraUnQuartoDOra); });

    DettaturaVocale& dettatura = compositore_.dettatura();
    // The microphone has three looks: nothing while dictation is processed, the mic symbol when
    // idle, and a red stop disc while recording.
    microfono_ = new PulsanteAgenda([] { return QSize(16, 16); },
                                    [&dettatura](QPainter& p, const QRect& r) {
                                        if (dettatura.inElaborazione())
                                            return; // the spinner stands there
                                        const QPointF centro = QRectF(r).center();
                                        if (!dettatura.inCorso()) {
                                            disegnaSimbolo(p, QStringLiteral("mic.fill"), 12, secondario(), centro);
                                            return;
                                        }
                                        // A red disc with the stop square cut out in black.
                                        p.setPen(Qt::NoPen);
                                        p.setBrush(Colori::rosso());
                                        p.drawEllipse(centro, 6.5, 6.5);
                                        p.fillRect(QRectF(centro.x() - 2.5, centro.y() - 2.5, 5, 5), Qt::black);
                                    },
                                    this);
    // The spinner is a child of the microphone at (4, 4), so the 8 px indicator sits in the middle
    // of the 16×16 button; aggiorna shows it only during processing.
    attesa_ = new IndicatoreAttivita(8, microfono_);
    attesa_->move(4, 4);
    attesa_->hide();
    riga->addWidget(microfono_);
    connect(microfono_, &QAbstractButton::clicked, &compositore_, &CompositorePromemoria::alternaDettatura);

    rapido_ = new PulsanteAgenda([] { return QSize(16, 16); },
                                 [this](QPainter& p, const QRect& r) {
                                     // Indigo with text, grey without, in step with the enabled
                                     // state that aggiorna sets.
                                     disegnaSimbolo(p, QStringLiteral("clock"), 12,
                                                    compositore_.testoVuoto() ? secondario() : Colori::indaco(),
                                                    QRectF(r).center());
                                 },
                                 this);
    rapido_->setToolTip(tr("Ricordamelo fra poco"));
    // One action per quick choice, each creating at once with that choice; the composer is the
    // connection's context, so the action does nothing once the composer is gone.
    for (QuandoRicordare q : Scelte::tuttiQuando())
        menuRapido_->addAction(Scelte::etichetta(q), &compositore_, [this, q] { compositore_.creaRapido(q); });
    connect(rapido_, &QAbstractButton::clicked, this, [this] { apriSotto(menuRapido_, rapido_); });
    riga->addWidget(rapido_);

    dettagli_ = new PulsanteAgenda([] { return QSize(16, 16); },
                                   [this](QPainter& p, const QRect& r) {
                                       // Chevron while the details are open, slider symbol while
                                       // they are closed.
                                       disegnaSimbolo(p,
                                                      compositore_.mostraDettagli() ? QStringLiteral("chevron.up")
                                                                                    : QStringLiteral("slider.horizontal.3"),
                                                      11, secondario(), QRectF(r).center());
                                   },
                                   this);
    dettagli_->setToolTip(tr("Ora esatta, ripetizione e avviso"));
    connect(dettagli_, &QAbstractButton::clicked, &compositore_, &CompositorePromemoria::alternaDettagli);
    riga->addWidget(dettagli_);

    // The bar redraws on dictation's two state signals as well as on the composer's own changes.
    connect(&compositore_, &CompositorePromemoria::cambiato, this, &BarraCompositore::aggiorna);
    connect(&dettatura, &DettaturaVocale::inCorsoChanged, this, &BarraCompositore::aggiorna);
    connect(&dettatura, &DettaturaVocale::inElaborazioneChanged, this, &BarraCompositore::aggiorna);
    aggiorna();
}

void BarraCompositore::aggiorna()
{
    // Compared first so that an unchanged text leaves the cursor and selection alone while the
    // user types.
    if (campo_->text() != compositore_.nuovoPromemoria()) {
        campo_->setText(compositore_.nuovoPromemoria());
        // Not being written, a text too long for the field shows from its
        // first letter: left at its end, it would start with half a letter.
        if (!campo_->hasFocus())
            campo_->setCursorPosition(0);
    }
    // When the composer is no longer writing but the field still has focus, focus is dropped so
    // the two agree.
    if (!compositore_.scrivendo() && campo_->hasFocus())
        campo_->clearFocus();
    const DettaturaVocale& dettatura = compositore_.dettatura();
    // The microphone takes no clicks while its transcription is being processed.
    microfono_->setEnabled(!dettatura.inElaborazione());
    microfono_->setToolTip(dettatura.inCorso() ? tr("Ferma e trascrivi") : tr("Detta il promemoria"));
    attesa_->setVisible(dettatura.inElaborazione());
    // Quick creation needs text, as the details panel's create button does.
    rapido_->setEnabled(!compositore_.testoVuoto());
    microfono_->update();
    rapido_->update();
    dettagli_->update();
}

bool BarraCompositore::eventFilter(QObject* o, QEvent* e)
{
    if (o == campo_) {
        // Order matters: the application is activated before the field asks for focus.
        if (e->type() == QEvent::MouseButtonPress) {
            // The panel does not take the keyboard by itself.
            compositore_.attivaApplicazione();
            campo_->setFocus(Qt::MouseFocusReason);
        } else if (e->type() == QEvent::FocusIn) {
            // Focus drives setScrivendo; aggiorna reads it back to drop focus once writing ends.
            compositore_.setScrivendo(true);
        } else if (e->type() == QEvent::FocusOut) {
            compositore_.setScrivendo(false);
            // On leaving, the field goes back to the first letter, as aggiorna does for text set
            // from outside.
            campo_->setCursorPosition(0);
        }
    }
    // The event is never consumed, so the field still handles the press and focus itself.
    return QWidget::eventFilter(o, e);
}

void BarraCompositore::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Background: a rounded fill with radius kRaggioMateriale and a 10% veil, the same as the
    // details panel's.
    riempiArrotondato(p, rect(), kRaggioMateriale, velo(0.1));
}

PannelloDettagli::PannelloDettagli(CompositorePromemoria& compositore, QWidget* parent)
    : QWidget(parent), compositore_(compositore), quando_(new QDateTimeEdit(this)), menuRipetizione_(creaMenu(this)),
      menuAnticipo_(creaMenu(this))
{
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(10, 8, 10, 8);
    colonna->setSpacing(8);

    auto* rigaQuando = new QHBoxLayout;
    auto* etichetta = new QLabel(tr("Quando"), this);
    etichetta->setFont(carattere(11));
    QPalette pal = etichetta->palette();
    pal.setColor(QPalette::WindowText, primario());
    etichetta->setPalette(pal);
    rigaQuando->addWidget(etichetta);
    rigaQuando->addStretch(1);
    const QLocale locale;
    // Date and time in the locale's short formats, joined by a space.
    quando_->setDisplayFormat(locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ')
                              + locale.timeFormat(QLocale::ShortFormat));
    quando_->setCalendarPopup(true);
    quando_->setFocusPolicy(Qt::ClickFocus);
    quando_->setFont(carattere(11));
    quando_->setStyleSheet(QStringLiteral("QDateTimeEdit { color: white; background: rgba(255,255,255,20);"
                                          " border: none; border-radius: 5px; padding: 2px 6px; }"
                                          "QDateTimeEdit::drop-down { width: 0px; border: none; }"));
    rigaQuando->addWidget(quando_);
    colonna->addLayout(rigaQuando);
    // Every change in the edit goes to the composer; aggiorna blocks this signal when it writes
    // the composer's time back.
    connect(quando_, &QDateTimeEdit::dateTimeChanged, &compositore_, &CompositorePromemoria::setScadenzaScelta);

    auto* rigaScelte = new QHBoxLayout;
    rigaScelte->setSpacing(8);
    // Each capsule measures and paints from the current choice's label, so its width follows the
    // label; aggiorna calls updateGeometry so the layout asks for it again.
    ripetizione_ = new PulsanteAgenda([this] { return misuraCapsula(Scelte::etichetta(compositore_.ripetizione())); },
                                      [this](QPainter& p, const QRect& r) {
                                          disegnaCapsula(p, r, QStringLiteral("repeat"),
                                                         Scelte::etichetta(compositore_.ripetizione()));
                                      },
                                      this);
    anticipo_ = new PulsanteAgenda([this] { return misuraCapsula(Scelte::etichetta(compositore_.anticipo())); },
                                   [this](QPainter& p, const QRect& r) {
                                       disegnaCapsula(p, r, QStringLiteral("bell"),
                                                      Scelte::etichetta(compositore_.anticipo()));
                                   },
                                   this);
    for (RipetizionePromemoria r : Scelte::tutteRipetizioni())
        menuRipetizione_->addAction(Scelte::etichetta(r), &compositore_, [this, r] { compositore_.setRipetizione(r); });
    for (AnticipoAvviso a : Scelte::tuttiAnticipi())
        menuAnticipo_->addAction(Scelte::etichetta(a), &compositore_, [this, a] { compositore_.setAnticipo(a); });
    connect(ripetizione_, &QAbstractButton::clicked, this, [this] { apriSotto(menuRipetizione_, ripetizione_); });
    connect(anticipo_, &QAbstractButton::clicked, this, [this] { apriSotto(menuAnticipo_, anticipo_); });
    // Stretches on both sides centre the two capsules.
    rigaScelte->addStretch(1);
    rigaScelte->addWidget(ripetizione_);
    rigaScelte->addWidget(anticipo_);
    rigaScelte->addStretch(1);
    colonna->addLayout(rigaScelte);

    // Width 0 with an Expanding policy lets the button fill the row; its height is the label
    // font's line plus 12 px.
    crea_ = new PulsanteAgenda([] { return QSize(0, QFontMetrics(carattere(11, QFont::DemiBold)).height() + 12); },
                               [this](QPainter& p, const QRect& r) {
                                   const bool vuoto = compositore_.testoVuoto();
                                   riempiCapsula(p, r, conOpacita(Colori::indaco(), vuoto ? 0.1 : 0.22));
                                   p.setFont(carattere(11, QFont::DemiBold));
                                   // With text, the label takes an indigo checked for legibility
                                   // on the panel against the 22% indigo fill; without text it is
                                   // grey.
                                   p.setPen(vuoto ? secondario()
                                                  : AspettoScheda::leggibileSulPannello(
                                                        Colori::indaco(), 0.1, conOpacita(Colori::indaco(), 0.22)));
                                   p.drawText(r, Qt::AlignCenter, compositore_.testoCrea());
                               },
                               this);
    crea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(crea_, &QAbstractButton::clicked, &compositore_, &CompositorePromemoria::creaDaDettagli);
    colonna->addWidget(crea_);

    connect(&compositore_, &CompositorePromemoria::cambiato, this, &PannelloDettagli::aggiorna);
    aggiorna();
}

void PannelloDettagli::aggiorna()
{
    // Only a different time is written, and the blocker keeps setDateTime from sending the same
    // value straight back to setScadenzaScelta.
    if (quando_->dateTime() != compositore_.scadenzaScelta()) {
        const QSignalBlocker blocco(quando_);
        quando_->setDateTime(compositore_.scadenzaScelta());
    }
    crea_->setEnabled(!compositore_.testoVuoto());
    // The capsules' size hints depend on their labels, so after a new choice the layout must read
    // them again.
    ripetizione_->updateGeometry();
    anticipo_->updateGeometry();
    ripetizione_->update();
    anticipo_->update();
    crea_->update();
}

void PannelloDettagli::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    riempiArrotondato(p, rect(), kRaggioMateriale, velo(0.1));
}

MessaggioAgenda::MessaggioAgenda(QString simbolo, QColor colore, QWidget* parent)
    : QWidget(parent), simbolo_(std::move(simbolo)), colore_(std::move(colore))
{
    // Hidden until imposta gives it a non-empty text.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hide();
}

void MessaggioAgenda::imposta(const std::optional<QString>& testo)
{
    // nullopt and an empty string both hide the message; the text is also the tooltip.
    testo_ = testo.value_or(QString());
    setToolTip(testo_);
    setVisible(!testo_.isEmpty());
    update();
}

// Width 0 leaves the width to the layout; height is one line of carattere(11).
QSize MessaggioAgenda::sizeHint() const { return {0, QFontMetrics(carattere(11)).height()}; }

void MessaggioAgenda::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    int x = 0;
    if (!simbolo_.isEmpty()) {
        // With a symbol, the 10 px symbol is centred at x = 5 and the text starts at 14; without
        // one, the text takes the whole width.
        disegnaSimbolo(p, simbolo_, 10, colore_, QPointF(5, height() / 2.0));
        x = 14;
    }
    riga(p, QRect(x, 0, width() - x, height()), testo_, carattere(11), colore_);
}
