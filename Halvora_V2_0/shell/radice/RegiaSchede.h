#pragma once

#include "AggiornamentoCardView.h"
#include "radice/GestoriRadice.h"
#include "schede/CatenaSchede.h"
#include "schede/ContenutoScheda.h"
#include "schede/CostruttoreSchede.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class AttivitaManager;
class Clock;
class FormaInMoto;
class Installazione;
class NotchStateManager;
class QWidget;
class RotazioneSchede;
class SlotScheda;
class UserDefaults;

// The closed notch's card slot: the inputs of the card chain, the flags it
// copies into the notch state, and the one card hanging under the notch,
// made ahead while the notch closes and kept, for the rotation's cards, to
// come back as it was.
class RegiaSchede : public QObject {
    Q_OBJECT
public:
    struct Fonti {
        // The view the slot hangs in; the card waits while it is hidden.
        QWidget& vista;
        NotchStateManager& stato;
        AttivitaManager& attivita;
        SlotScheda& slot;
        // The shape the card hangs from: a closing one holds the card back.
        FormaInMoto& forma;
        Clock& clock;
        // The video card keeps its width here.
        UserDefaults& impostazioni;
        GestoriRadice gestori;
        // What the installation card drives; without it the card is not built.
        Installazione* installazione = nullptr;
    };

    explicit RegiaSchede(Fonti fonti);
    ~RegiaSchede() override;

    CatenaSchede::Scheda scheda() const { return scheda_; }
    RotazioneSchede& rotazione() { return *rotazione_; }

    // Hangs the card due now, or holds it back for a closing shape.
    void aggiorna();
    // The same after the rotation moved on (`animato`: on its own spring).
    void ruota(bool animato);
    // The flags and the card again, after an input of the chain changed.
    void ricalcola();
    void aggiornaVisibilita();
    void aggiornaRichiestaClick();
    // The card in the slot follows the pointer: fading cards give way to it.
    void seguiPuntatore();
    bool allarmeAttivo() const;

signals:
    // Another kind of card hangs under the notch (or none).
    void schedaCambiata();

private:
    // That card, made ahead, and what it was made with.
    struct SchedaPronta {
        CatenaSchede::Scheda tipo;
        CatenaSchede::ContenutoScheda contenuto;
        CostruttoreSchede::Costruita costruita;
        QPointer<QWidget> vista;
    };
    QList<CatenaSchede::SchedaPersistente> idonee() const;
    CatenaSchede::Ingressi ingressi() const;
    bool usoIAPresente() const;
    bool impegnoDaMostrare() const;
    // The card a closing notch will bring back, made between two of its frames.
    void prepara();
    CatenaSchede::ContenutoScheda contenutoDovuto(CatenaSchede::Scheda nuova) const;
    // The update card's fields from the update manager.
    std::optional<AggiornamentoCardView::Campi> campiAggiornamento() const;
    CostruttoreSchede::Costruita costruisci(CatenaSchede::Scheda nuova, const CatenaSchede::ContenutoScheda& dovuto);
    bool prontaPer(CatenaSchede::Scheda nuova, const CatenaSchede::ContenutoScheda& dovuto) const;
    // Keeps a persistent card that leaves the slot, so that the rotation
    // brings it back as it is; false when it is not one to keep.
    bool riponi(QWidget* scheda);
    // The kept card of that kind and content, handed over; none when there is none.
    std::optional<CostruttoreSchede::Costruita> ripresa(CatenaSchede::Scheda nuova,
                                                        const CatenaSchede::ContenutoScheda& dovuto);
    // The video card, which resizes the slot as it goes.
    QWidget* creaSchedaVideo(QRectF& area);

    Fonti f_;
    std::unique_ptr<CostruttoreSchede> costruttore_;
    std::unique_ptr<RotazioneSchede> rotazione_;
    // A card waits for the closing shape to reach the strip.
    bool rimandata_ = false;
    std::optional<SchedaPronta> pronta_;
    // The card in the slot, and those that left it and may come back.
    std::optional<SchedaPronta> corrente_;
    QList<SchedaPronta> riposte_;
    // The card changes because the rotation moved on: its own spring.
    bool daRotazione_ = false;
    CatenaSchede::Scheda scheda_ = CatenaSchede::Scheda::nessuna;
    // What the card in the slot was built with.
    CatenaSchede::ContenutoScheda contenuto_;
};
