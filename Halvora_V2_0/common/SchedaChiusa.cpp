/*
 * Provides the shared look of closed cards and the widgets built on it. AspettoScheda holds colour
 * arithmetic that blends colours and pushes them to a 4.5:1 contrast, helpers for cutting text and
 * for cached drawing, and two global switches for shadows and for the blur behind the window.
 * SchedaChiusa paints its background, border and foreground into pictures that are reused until a
 * key describing what they show changes, and PrimoPiano sits above the children to copy the
 * foreground picture. RulloCifre animates a text's changed characters through the card's repaints,
 * and PulsanteCapsula and PulsanteTondo are its pill and round buttons.
 */
#include "SchedaChiusa.h"

#include "Simboli.h"
#include "StratiPulsanti.h"
#include "DisegnoInBande.h"

#include <QCache>
#include <QEvent>
#include <QFontMetricsF>
#include <QStaticText>
#include <algorithm>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <cmath>

namespace AspettoScheda {

QColor conOpacita(QColor c, double opacita)
{
    // Multiplies the alpha and clamps the result to 0..1, so an opacity above 1 cannot push it out
    // of range.
    c.setAlphaF(static_cast<float>(std::clamp(c.alphaF() * opacita, 0.0, 1.0)));
    return c;
}

QColor primario(double opacita) { return conOpacita(Qt::white, opacita); }

QColor secondario() { return primario(0.6); }

QColor terziario() { return primario(0.55); }

QColor fondoTesti(double velo)
{
    // The reference background for text: the opaque material composited over white, then a white
    // veil of the given strength over that.
    const QColor denso(22, 22, 26, 242);
    return composto(primario(velo), composto(denso, Qt::white));
}

QColor composto(const QColor& sopra, const QColor& sotto)
{
    // Blends sopra over sotto by sopra's alpha. sotto's alpha is ignored and the result is opaque,
    // so white at 0.5 over black gives lround(127.5) = 128 per channel.
    const double a = sopra.alphaF();
    auto canale = [a](int s, int t) { return int(std::lround(s * a + t * (1 - a))); };
    return QColor(canale(sopra.red(), sotto.red()), canale(sopra.green(), sotto.green()),
                  canale(sopra.blue(), sotto.blue()));
}

double contrasto(const QColor& a, const QColor& b)
{
    // The ratio of relative luminances, with sRGB channels linearised first. It runs from 1 for
    // equal colours to 21 for black on white, and it ignores alpha.
    auto luminanza = [](const QColor& c) {
        auto lineare = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lineare(c.redF()) + 0.7152 * lineare(c.greenF()) + 0.0722 * lineare(c.blueF());
    };
    const double la = luminanza(a), lb = luminanza(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor leggibile(const QColor& colore, const QColor& fondo)
{
    QColor c = colore;
    c.setAlpha(255);
    // Mixes the colour toward white in 5% steps until it reaches 4.5:1 over fondo, ending at pure
    // white after 20 steps. Each step starts again from the original colour.
    for (int passo = 1; contrasto(c, fondo) < 4.5 && passo <= 20; ++passo)
        c = composto(conOpacita(Qt::white, passo / 20.0), colore.rgb());
    // The test runs at full opacity, and the original alpha is put back afterwards.
    c.setAlphaF(colore.alphaF());
    return c;
}

QColor tintaSottoTesto(const QColor& tinta, double opacita, const QColor& testo)
{
    QColor c = tinta;
    // Darkens the tint toward black in 5% steps, at most 20, until the text composited over the
    // tinted text background reaches 4.5:1. Only the tint changes, never the text.
    for (int passo = 1; passo <= 20; ++passo) {
        const QColor fondo = composto(conOpacita(c, opacita), fondoTesti());
        if (contrasto(composto(testo, fondo), fondo) >= 4.5)
            break;
        c = composto(conOpacita(Qt::black, passo / 20.0), tinta.rgb());
    }
    c.setAlphaF(tinta.alphaF());
    return c;
}

QColor leggibileSulPannello(const QColor& colore, double velo, const QColor& tinta)
{
    return leggibile(colore, composto(tinta, fondoTesti(velo)));
}

namespace {
// File-wide switches shared by every card: whether the window behind is blurred and whether cards
// cast shadows.
bool sfocaturaDietro = false;
bool conOmbre = true;
} // namespace

bool ombreFuori() { return conOmbre; }

void setOmbreFuori(bool ombre) { conOmbre = ombre; }

QImage ombra(const QPainterPath& forma, const QSize& lato, double raggio, const QColor& colore)
{
    // With shadows off, the null image draws nothing, so callers need no test of their own.
    return conOmbre ? ombraSfocata(forma, lato, raggio, colore) : QImage();
}

// Blurred, a white window behind still lifts the fill: at 224 the faintest
// text keeps 4.5:1 over it.
QColor materiale() { return sfocaturaDietro ? QColor(30, 30, 34, 224) : QColor(22, 22, 26, 242); }

void setSfocaturaDietro(bool sfocata) { sfocaturaDietro = sfocata; }

QFont carattere(double punti, QFont::Weight peso, bool monospazio)
{
    // Monospace asks for the generic family together with its style hint.
    QFont f = monospazio ? QFont(QStringLiteral("monospace")) : QFont();
    if (monospazio)
        f.setStyleHint(QFont::Monospace);
    // The pixel size is rounded and kept at least 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(punti))));
    f.setWeight(peso);
    return f;
}

QFont didascalia()
{
    QFont f = carattere(8, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return f;
}

QString accorcia(const QString& testo, const QFont& f, double larghezza)
{
    const QFontMetricsF m(f);
    // Cuts at word boundaries before falling back to per-character elision. For example, "Riunione
    // con il team" tries "Riunione con il…", then "Riunione con…", then "Riunione…", and if none
    // fits Qt elides it.
    if (m.horizontalAdvance(testo) <= larghezza)
        return testo;
    const QString puntini(QChar(0x2026));
    QString resto = testo;
    // The loop stops when the last space is at index 0, so it never cuts down to an empty word.
    for (qsizetype spazio = resto.lastIndexOf(QLatin1Char(' ')); spazio > 0; spazio = resto.lastIndexOf(QLatin1Char(' '))) {
        resto.truncate(spazio);
        // No word ends on a comma or a dash before the ellipsis.
        while (!resto.isEmpty() && (resto.back().isPunct() || resto.back().isSpace()))
            resto.chop(1);
        if (!resto.isEmpty() && m.horizontalAdvance(resto + puntini) <= larghezza)
            return resto + puntini;
    }
    return m.elidedText(testo, Qt::ElideRight, larghezza);
}

void riga(QPainter& p, const QRectF& dove, const QString& testo, const QFont& f, const QColor& colore)
{
    // Cut and laid out once per text, font and width: a card redrawn with
    // each frame of what pulses under it shapes no text again.
    struct Riga {
        QStaticText testo;
        double altezza;
    };
    static QCache<QString, Riga> fatte(64);
    // NUL separators keep the fields apart, so text "ab" with font "c" cannot share a key with "a"
    // with "bc". Width and pixel ratio are part of the key because they change the cut and the
    // layout.
    const QString chiave =
        testo + QChar(0) + f.key() + QChar(0) + QString::number(dove.width()) + QChar(0) + QString::number(p.device() ? p.device()->devicePixelRatioF() : 1);
    Riga* r = fatte.object(chiave);
    if (!r) {
        const QFontMetricsF m(f);
        r = new Riga{QStaticText(accorcia(testo, f, dove.width())), m.height()};
        r->testo.setTextFormat(Qt::PlainText);
        // No wrapping, since accorcia has already cut the text to the width.
        r->testo.setTextWidth(-1);
        r->testo.prepare(QTransform(), f);
        // QCache takes ownership of r and deletes the least recently used entries once there are
        // more than 64.
        fatte.insert(chiave, r);
    }
    p.setFont(f);
    p.setPen(colore);
    // Placed by its top left and centred vertically using the font's line height.
    p.drawStaticText(QPointF(dove.left(), dove.center().y() - r->altezza / 2), r->testo);
}

void simbolo(QPainter& p, const QString& nome, const QRectF& dove, double lato, const QColor& colore)
{
    const int l = std::max(1, static_cast<int>(std::lround(lato)));
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The pixmap is rendered at a ratio of at least 1, then drawn centred in dove at lato logical
    // pixels.
    const QPixmap px = Simboli::pixmap(nome, l, colore, std::max<qreal>(dpr, 1.0));
    p.drawPixmap(QRectF(dove.center().x() - l / 2.0, dove.center().y() - l / 2.0, l, l), px, QRectF(px.rect()));
}

void disco(QPainter& p, const QRectF& dove, const QColor& colore)
{
    const qreal dpr = std::max<qreal>(p.device() ? p.device()->devicePixelRatioF() : 1.0, 1.0);
    const QSize lato = (dove.size() * dpr).toSize();
    // Disc pixmaps are keyed by device size and colour in the global pixmap cache, so equal dots
    // across cards share one pixmap.
    const QString chiave = QStringLiteral("disco/%1x%2/%3").arg(lato.width()).arg(lato.height()).arg(colore.rgba());
    QPixmap px;
    if (!QPixmapCache::find(chiave, &px)) {
        px = QPixmap(lato);
        px.fill(Qt::transparent);
        QPainter q(&px);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        q.setBrush(colore);
        q.drawEllipse(QRectF(QPointF(0, 0), QSizeF(lato)));
        q.end();
        QPixmapCache::insert(chiave, px);
    }
    p.drawPixmap(dove, px, QRectF(px.rect()));
}

QPainterPath formaScheda(const QRectF& r)
{
    QPainterPath p;
    p.addRoundedRect(r, kRaggio, kRaggio);
    return p;
}

} // namespace AspettoScheda

using namespace AspettoScheda;

// Paints the card's foreground on behalf of its owner, above the pulsing
// children and below the buttons, from a picture drawn again only when
// the card says what it shows changed: the frames of a pulse beneath copy it.
class PrimoPiano final : public QWidget {
public:
    explicit PrimoPiano(std::function<void(QPainter&)> disegna, QWidget* parent)
        : QWidget(parent), disegna_(std::move(disegna))
    {
        // Clicks pass through to the buttons, and without a system background only the picture
        // shows.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void invalida() { valida_ = false; }

protected:
    // What the card shows may change unseen (a count of minutes): it comes
    // back drawn afresh.
    void hideEvent(QHideEvent*) override { invalida(); }
    void paintEvent(QPaintEvent*) override
    {
        const qreal dpr = devicePixelRatioF();
        // Redraws through the card's callback when invalidated, or when the size or pixel ratio no
        // longer matches the picture. Otherwise the earlier picture is copied as it is.
        if (!valida_ || immagine_.size() != size() * dpr || immagine_.devicePixelRatio() != dpr) {
            immagine_ = immagineTrasparente(size(), dpr);
            QPainter q(&immagine_);
            q.setRenderHint(QPainter::Antialiasing);
            q.setRenderHint(QPainter::TextAntialiasing);
            q.setRenderHint(QPainter::SmoothPixmapTransform);
            disegna_(q);
            valida_ = true;
        }
        QPainter p(this);
        copiaImmagine(p, QPointF(0, 0), immagine_);
    }

private:
    std::function<void(QPainter&)> disegna_;
    QImage immagine_;
    bool valida_ = false;
};

SchedaChiusa::SchedaChiusa(QSizeF dimensione, Clock& clock, QWidget* parent)
    : QWidget(parent), clock_(clock),
      primoPiano_(new PrimoPiano([this](QPainter& p) { disegnaPrimoPiano(p); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setDimensioneScheda(dimensione);
}

void SchedaChiusa::setDimensioneScheda(QSizeF dimensione)
{
    dimensione_ = dimensione;
    // The widget is the card plus its margins, and the foreground covers the whole widget.
    setFixedSize(QSizeF(dimensione.width() + kMargini.left() + kMargini.right(),
                        dimensione.height() + kMargini.top() + kMargini.bottom())
                     .toSize());
    primoPiano_->setGeometry(rect());
}

QRectF SchedaChiusa::rettangoloScheda() const
{
    return QRectF(QPointF(kMargini.left(), kMargini.top()), dimensione_);
}

QRectF SchedaChiusa::rigaContenuto() const { return rettangoloScheda().adjusted(kPadding, 0, -kPadding, 0); }

void SchedaChiusa::alzaPrimoPiano() { primoPiano_->raise(); }

void SchedaChiusa::update()
{
    // Invalidates the foreground first. A repaint on its own would copy the old foreground
    // picture.
    primoPiano_->invalida();
    QWidget::update();
}

void SchedaChiusa::resizeEvent(QResizeEvent*) { primoPiano_->setGeometry(rect()); }

// Changes that affect the look go through this update so the foreground redraws as well.
void SchedaChiusa::changeEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LanguageChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(e);
}

void SchedaChiusa::disegnaDa(QPainter& p, Immagine& immagine, Chiave chiave,
                             const std::function<void(QPainter&)>& disegna)
{
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : devicePixelRatioF();
    // Slots 6 to 8 always carry the widget's size and pixel ratio, so callers fill only slots 0 to
    // 5 and a resize or a change of screen redraws by itself.
    chiave[6] = width();
    chiave[7] = height();
    chiave[8] = dpr;
    if (chiave != immagine.chiave || immagine.immagine.isNull()) {
        immagine.chiave = chiave;
        immagine.immagine = immagineTrasparente(size(), dpr);
        QPainter q(&immagine.immagine);
        q.setRenderHint(QPainter::Antialiasing);
        disegna(q);
    }
    // Copied pixel for pixel: a smoothing hint would send it through the
    // raster engine's general path, which wakes Qt's pooled threads.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    copiaImmagine(p, QPointF(0, 0), immagine.immagine);
    p.restore();
}

void SchedaChiusa::disegnaFondo(QPainter& p, const QColor& coloreOmbra)
{
    const QRectF scheda = rettangoloScheda();
    // Kind 0, keyed by the shadow and material colours. fondo_ is shared with disegnaSfondoCalmo,
    // which marks its pictures as kind 1.
    disegnaDa(p, fondo_, {0, double(coloreOmbra.rgba()), double(materiale().rgba())}, [&](QPainter& q) {
        const QPainterPath f = formaScheda(scheda);
        // A wide shadow 8 down, then a tight one 1 down at 10% black.
        q.drawImage(QRectF(rect()), ombra(f.translated(0, 8), size(), 18, coloreOmbra));
        q.drawImage(QRectF(rect()), ombra(f.translated(0, 1), size(), 3, QColor::fromRgbF(0, 0, 0, 0.1f)));
        q.fillPath(f, materiale());
    });
}

void SchedaChiusa::disegnaSfondoCalmo(QPainter& p, const QColor& colore, double da, double a, double ombra)
{
    // Its own kind (1), so that it never takes a plain fill's picture.
    const Chiave chiave{1, double(colore.rgba()), da, a, ombra, double(materiale().rgba())};
    disegnaDa(p, fondo_, chiave, [&](QPainter& q) {
        const QRectF scheda = rettangoloScheda();
        const QPainterPath f = formaScheda(scheda);
        q.drawImage(QRectF(rect()), AspettoScheda::ombra(f.translated(0, 8), size(), 18, conOpacita(colore, ombra)));
        q.drawImage(QRectF(rect()), AspettoScheda::ombra(f.translated(0, 1), size(), 3, QColor::fromRgbF(0, 0, 0, 0.1f)));
        q.fillPath(f, materiale());
        QLinearGradient g(scheda.topLeft(), scheda.bottomRight());
        g.setColorAt(0, conOpacita(colore, da));
        g.setColorAt(1, conOpacita(colore, a));
        q.fillPath(f, g);
        q.setPen(QPen(primario(0.16), 0.5));
        q.setBrush(Qt::NoBrush);
        q.drawPath(f);
    });
}

void SchedaChiusa::disegnaBordo(QPainter& p, const QColor& colore, double larghezza)
{
    // The border keeps its own picture in bordo_, keyed by colour and width.
    disegnaDa(p, bordo_, {2, double(colore.rgba()), larghezza}, [&](QPainter& q) {
        q.setPen(QPen(colore, larghezza));
        q.setBrush(Qt::NoBrush);
        q.drawPath(formaScheda(rettangoloScheda()));
    });
}

RulloCifre::RulloCifre(SchedaChiusa& vista, Clock& clock, double durata) : vista_(vista), clock_(clock), durata_(durata) {}

void RulloCifre::imposta(const QString& testo)
{
    // The same text does nothing. The first text, and any text set while the card is hidden, shows
    // at once without rolling.
    if (testo == testo_)
        return;
    const bool primo = testo_.isNull();
    precedente_ = testo_;
    testo_ = testo;
    if (primo || !vista_.isVisible()) {
        ferma();
        return;
    }
    // A change during a roll restarts the clock but keeps the running timer. precedente_ is
    // whatever text was last set, even mid-roll.
    inizio_ = clock_.monotonic();
    if (!fotogrammi_.isActive())
        fotogrammi_ = clock_.repeating(1.0 / 30, [this] {
            if (clock_.monotonic() - inizio_ >= durata_)
                fotogrammi_.cancel();
            vista_.update();
        });
}

void RulloCifre::ferma()
{
    fotogrammi_.cancel();
    vista_.update();
}

double RulloCifre::avanzamento() const
{
    // A stopped timer, or a duration that is not positive (NaN included), counts as finished.
    if (!fotogrammi_.isActive() || !(durata_ > 0))
        return 1;
    const double t = std::clamp((clock_.monotonic() - inizio_) / durata_, 0.0, 1.0);
    // Quadratic ease in and out: t = 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875.
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; // ease in and out
}

void RulloCifre::disegna(QPainter& p, const QRectF& dove, const QFont& f, const QColor& colore) const
{
    const double t = avanzamento();
    if (t >= 1) {
        riga(p, dove, testo_, f, colore);
        return;
    }
    const QFontMetricsF m(f);
    // Changed characters travel 80% of the line height. The old one rises and fades out while the
    // new one rises from below and fades in.
    const double salto = m.height() * 0.8;
    p.save();
    // The clip to dove makes the rolling characters vanish at its edges.
    p.setClipRect(dove);
    p.setFont(f);
    double x = dove.left();
    for (qsizetype i = 0; i < testo_.size(); ++i) {
        const QString nuovo(testo_[i]);
        // Old characters are paired only when both texts have the same length. Otherwise every new
        // character rolls in over an empty slot.
        const QString vecchio = i < precedente_.size() && precedente_.size() == testo_.size() ? QString(precedente_[i])
                                                                                               : QString();
        const double larghezza = m.horizontalAdvance(nuovo);
        const QRectF cella(x, dove.top(), larghezza + 1, dove.height());
        if (vecchio == nuovo) {
            p.setPen(colore);
            p.drawText(cella, Qt::AlignLeft | Qt::AlignVCenter, nuovo);
        } else {
            p.setPen(conOpacita(colore, 1 - t));
            p.drawText(cella.translated(0, -salto * t), Qt::AlignLeft | Qt::AlignVCenter, vecchio);
            p.setPen(conOpacita(colore, t));
            p.drawText(cella.translated(0, salto * (1 - t)), Qt::AlignLeft | Qt::AlignVCenter, nuovo);
        }
        x += larghezza;
    }
    p.restore();
}

PulsanteCapsula::PulsanteCapsula(const QString& testo, Stile stile, QWidget* parent)
    : QAbstractButton(parent), stile_(std::move(stile))
{
    setText(testo);
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

QSize PulsanteCapsula::sizeHint() const
{
    // The text's width, plus the symbol side and a 4-px gap when there is a symbol, plus padding
    // on both axes.
    const QFontMetricsF m(stile_.font);
    double w = m.horizontalAdvance(text());
    if (!stile_.simbolo.isEmpty())
        w += stile_.latoSimbolo + 4;
    return QSizeF(w + 2 * stile_.paddingX, m.height() + 2 * stile_.paddingY).toSize();
}

void PulsanteCapsula::paintEvent(QPaintEvent*)
{
    const qreal dpr = devicePixelRatioF();
    // The picture is rebuilt only when the size, pixel ratio, pressed state or text changes. The
    // style is not part of the key.
    if (immagine_.isNull() || chiave_.lato != size() || chiave_.dpr != dpr || chiave_.giu != isDown()
        || chiave_.testo != text()) {
        chiave_ = {size(), dpr, isDown(), text()};
        immagine_ = immagineTrasparente(size(), dpr);
        QPainter q(&immagine_);
        disegna(q);
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), immagine_);
}

void PulsanteCapsula::disegna(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(stile_.fondo);
    // A radius of half the height makes both ends fully round.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // Pressed, the label dims as a plain button's does.
    const QColor colore = isDown() ? conOpacita(stile_.testo, 0.6) : stile_.testo;
    const QFontMetricsF m(stile_.font);
    const double larghezzaTesto = m.horizontalAdvance(text());
    double x = stile_.paddingX;
    if (!stile_.simbolo.isEmpty()) {
        const int lato = std::max(1, static_cast<int>(std::lround(stile_.latoSimbolo)));
        const QPixmap s = Simboli::pixmap(stile_.simbolo, lato, colore, devicePixelRatioF());
        p.drawPixmap(QRectF(x, r.center().y() - lato / 2.0, lato, lato), s, s.rect());
        x += lato + 4;
    }
    p.setFont(stile_.font);
    p.setPen(colore);
    p.drawText(QRectF(x, 0, larghezzaTesto + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

PulsanteTondo::PulsanteTondo(QString simbolo, double lato, double latoSimbolo, QColor colore, QColor fondo,
                             QWidget* parent)
    : QAbstractButton(parent), simbolo_(std::move(simbolo)), latoSimbolo_(latoSimbolo), colore_(colore), fondo_(fondo)
{
    // The side is truncated to whole pixels.
    setFixedSize(static_cast<int>(lato), static_cast<int>(lato));
    setCursor(Qt::PointingHandCursor);
}

void PulsanteTondo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo_);
    p.drawEllipse(QRectF(rect()));
    simbolo(p, simbolo_, QRectF(rect()), latoSimbolo_, colore_);
}

bool PulsanteTondo::hitButton(const QPoint& pos) const
{
    // Only points inside the inscribed circle count, that is, a squared distance from the centre
    // of at most (width/2)². On a 24-wide button the corner point (0,0) is 288 away, which is more
    // than 144, so it is refused.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= width() * width() / 4.0;
}
