#pragma once

#include "Molla.h"
#include "schede/ImmaginiTacca.h"

#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QRect>
#include <QRegion>

class NotchStateManager;
class PannelloAperto;
class QPainter;
class QWidget;
class SlotScheda;

// The notch shape in motion and at rest: the springs that move it to the
// state's size, the frames they will pass through (drawn ahead), where the
// open content lies in each frame and how the shape cuts it, where the card
// slot hangs, and the shape's own drawing in the view.
class FormaInMoto : public QObject {
    Q_OBJECT
public:
    // `vista` is the widget the shape is drawn in; the open panel and the
    // card slot are laid out in it.
    FormaInMoto(QWidget& vista, NotchStateManager& stato, PannelloAperto& pannello, SlotScheda& slot);

    // The notch frame as drawn now, and the shape drawn in it.
    QRectF rettangoloTacca() const;
    QPainterPath formaDisegnata() const;
    // The springs are moving.
    bool inMoto() const { return animatore_.attivo(); }
    // The shape has drawn in to the closed strip's height.
    bool alLembo() const;
    // The open content's opacity now, and the strip marker's.
    double opacitaContenuto() const;
    double opacitaSegno() const;
    // Where the material is drawn now (the shape and the card under it).
    QRegion regioneMateriale() const;

    // Moves the springs to the state's size, when it changed.
    void segui();
    // Lays the card slot and the open content out for the frame now.
    void disponi();
    // Has the worker draw the low shapes the springs will pass through on
    // their way to their targets, or, closed at rest, on the next opening.
    void anticipaForme();
    // Repaints where the shape was and is now.
    void ridisegna();
    // Ends the springs at their targets.
    void completa();
    void disegna(QPainter& p);

signals:
    void regioneMaterialeCambiata(const QRegion& regione);
    // Every frame the opening shape will pass through (its bounds, empty at
    // rest and closing).
    void percorsoCambiato(const QRect& percorso);
    // A step of the springs has been laid out and drawn.
    void passo();

private:
    // What the notch's shape is moving to.
    enum class MetaForma { chiusa, scheda, impostazioni, guida };
    // The spring a change of the shape's target moves on: the guide comes
    // and goes, and the panel turns to the settings page and back, on
    // springs of their own; everything else on the shape's.
    static CostantiMolla mollaCambio(MetaForma da, MetaForma a);
    QSizeF dimensioneTacca() const;
    MetaForma metaForma() const;
    // The shape's frame at rest for the current state, and where the shape
    // with its shadows is drawn now.
    QRectF rettangoloObiettivo() const;
    QRect areaTacca() const;
    // A step of the springs: the frame it makes.
    void passoForma();
    // What a frame shows of the springs: the shape in device pixels and
    // the content's opacity in steps of 1/255.
    struct Fotogramma {
        QRect forma;
        int opacita = -1;
        bool operator==(const Fotogramma&) const = default;
    };
    Fotogramma fotogramma() const;
    Fotogramma fotogramma(const QRectF& forma, double opacita) const;
    // The shapes the springs given will pass through to their targets;
    // with `soloDisegnati`, those alone that change a pixel.
    QList<QRectF> percorso(Molla larghezza, Molla altezza, Molla apertura, bool soloDisegnati) const;

    QWidget& vista_;
    NotchStateManager& stato_;
    PannelloAperto& pannello_;
    SlotScheda& slot_;
    Molla larghezza_, altezza_;
    // How far the open content has come in (0 closed, 1 open): the content
    // fades in and out with it, the strip marker the other way.
    Molla apertura_;
    AnimatoreMolle animatore_;
    MetaForma metaForma_ = MetaForma::chiusa; // the springs' last target
    ImmaginiTacca immagini_;
    QRect areaDisegnata_; // the shape's area at the last frame
    Fotogramma ultimo_;
    // The open notch changes size with its content all in: the content
    // follows the shape, over the panel laid on every frame of the way.
    bool segueForma_ = false;
    QRect tela_;
    // The frame the open content is laid out in (closing, the last one).
    QRectF corniceAperta_;
    QRegion regioneMateriale_;
};
