#pragma once

// What a recorded frame of a motion should show, rebuilt from the pictures
// at rest: the open content faded by the opening, or the modules of a tab
// change where the application's line puts them, over the shape's material.
#include "AnalisiMoto.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>

namespace AnalisiMoto {

using Colore = std::array<int, 3>;

// The largest difference of the three channels (0..255).
int scarto(const Colore& a, const Colore& b);

// A frame's pixels, 4 bytes each, blue first.
struct Vista {
    const uchar* dati;
    int larghezza, altezza, passo;
    Colore at(int x, int y) const
    {
        const uchar* p = dati + y * passo + x * 4;
        return {p[0], p[1], p[2]};
    }
    bool dentro(int x, int y) const { return x >= 0 && y >= 0 && x < larghezza && y < altezza; }
};

// Where pixels are judged: inside the shape, off its edges and corners.
struct Maschera {
    QRect r;
    int basso = 0;
    bool contiene(int x, int y) const;
};
Maschera maschera(const QRectF& forma, QPoint origine, const Vista& v);

struct ModelloFotogramma {
    Tipo tipo;
    Colore m;
    QPoint origine;
    Vista aperta{};                 // open at rest (openings and closings)
    Maschera formaAperta;           // its shape: beyond it the open content has nothing
    int sopraModuli = 0;            // frame row where modules start (changes)
    struct Sorgente {
        QString tab;
        Vista riposo;
        QRect dove;   // at rest, frame pixels
        Maschera forma; // the shape at rest: what lies outside is not the module's
    };
    QList<Sorgente> sorgenti; // the modules at rest (changes): the old one, then the new one
    qint64 inizioCambio = 0;  // the first line of the change

    const Sorgente* sorgente(const QString& tab) const;

    // Contributions over the material at (x, y) for the claim `q`: their sum
    // and how many sources give one (a pixel two modules cover is not judged).
    struct Atteso {
        Colore c;
        int forza = 0; // largest channel of the contribution
        int sorgenti = 0;
    };
    Atteso atteso(const Quadro& q, int x, int y) const;
};

} // namespace AnalisiMoto
