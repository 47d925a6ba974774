#pragma once

#include "drops/FornitoreElemento.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class DropManager;
class QThreadPool;
class QUrl;
namespace SalvataggioSicuro {
struct Errore;
}

// One drop, walked provider by provider: each is loaded, written into the
// tray folder on the drop worker and listed before the next is looked at,
// so the list follows drop order. The items that could not be written are
// told once, when the drop is done. GUI thread only; it lives as long as a
// provider or the worker still has to answer, and stops when the manager goes.
class IngestioneRilascio : public std::enable_shared_from_this<IngestioneRilascio> {
public:
    using Fornitori = QList<std::shared_ptr<FornitoreElemento>>;

    // `lavoro` is the manager's drop worker, which it waits for when it goes.
    static void avvia(DropManager& dm, QThreadPool& lavoro, Fornitori fornitori, std::function<void()> fatto);

    IngestioneRilascio(DropManager& dm, QThreadPool& lavoro, Fornitori fornitori, std::function<void()> fatto);

private:
    using Tipo = FornitoreElemento::Tipo;
    // What a writer made of one item: the new file, or the reason it could not.
    struct Scritto;

    void prossimo();
    FornitoreElemento& corrente() { return *fornitori_.at(indice_); }
    void caricaURL(Tipo tipo, std::function<void(std::optional<QUrl>)> poi);
    void dopoURLFile(std::optional<QUrl> url);
    void dopoURL(std::optional<QUrl> url);
    void dopoRappresentazione(std::optional<QUrl> url, const Scritto& scritto);
    void dopoTesto(const QVariant& v);
    // Runs a writer on the worker and hands its result to `poi` on the GUI thread.
    void inBackground(std::function<std::optional<QString>(SalvataggioSicuro::Errore*)> lavoro,
                      std::function<void(Scritto)> poi);
    std::function<void(Scritto)> fineCon();
    void fine(const Scritto& scritto);

    QPointer<DropManager> dm_;
    QThreadPool& lavoro_;
    Fornitori fornitori_;
    std::function<void()> fatto_;
    qsizetype indice_ = -1;
    int nonRiusciti_ = 0; // items that could not be written
    QString motivo_;      // why the first of them could not
};
