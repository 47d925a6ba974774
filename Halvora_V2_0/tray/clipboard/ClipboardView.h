#pragma once

#include "clipboard/Appunto.h"

#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <memory>

class ClipboardManager;
class ElencoAppunti;
class QAbstractButton;
class QLineEdit;
class QScrollArea;

// The clipboard tab: the history with a search field, a copy button per
// row, "Copia Tutto" and "Svuota cronologia". It reads the manager and
// hands every action back to it.
class ClipboardView final : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardView(ClipboardManager& manager, QWidget* parent = nullptr);
    ~ClipboardView() override;

    QString searchText() const;
    // The rows shown: the history, or the entries that match the search.
    // A long text kept in a file is looked through on a worker; it joins
    // the rows when it is found to match.
    QList<Appunto> filtered() const;
    // Long texts still being looked through for the search.
    int ricercheInCorso() const { return inCerca_; }

signals:
    // A row's copy button.
    void copiaRichiesta(const Appunto& voce);
    void copiaTuttoRichiesta();
    void svuotaRichiesta();

private:
    void aggiorna();
    // Looks through a long text on the worker; its answer updates the rows.
    void cercaNelFile(const Appunto& voce, const QString& ricerca) const;
    // The search changed: what the worker looks for no longer counts.
    void lasciaRicerche() const;

    // Whether a listed text matches the search, kept while it stays listed,
    // so a new copy is searched alone. Holding the string keeps its address its own.
    struct Corrispondenza {
        Appunto voce;
        bool si;
    };
    mutable QString ricercaFiltrata_;
    mutable QList<Corrispondenza> corrispondenze_;
    // Set when the search changes: the worker gives up what it was for.
    mutable std::shared_ptr<std::atomic<bool>> basta_ = std::make_shared<std::atomic<bool>>(false);
    mutable int inCerca_ = 0;
    mutable QThreadPool lettore_;

    ClipboardManager& manager_;
    QLineEdit* ricerca_;
    QAbstractButton* copiaTutto_;
    QAbstractButton* svuota_;
    QScrollArea* scorrimento_;
    ElencoAppunti* elenco_;
    QWidget* vuoto_;
};
