#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Whether the desktop shows a notification banner now, as far as an
// ordinary client can know: the notification service's calls and signals
// on the user's bus, watched on a monitoring connection of its own. A
// banner shows from a Notify call until the notice is closed or acted on,
// or until the desktop's banner time is over (a critical one stays until
// closed).
class OsservatoreBanner final : public QObject {
    Q_OBJECT
public:
    // GNOME Shell's banner time, with its slide out.
    static constexpr int kDurataBannerMs = 4500;
    // A critical notice's banner stays until closed; never longer than this.
    static constexpr int kDurataCriticaMs = 120000;

    // `indirizzo`: the bus; the session bus by default.
    explicit OsservatoreBanner(const QString& indirizzo = {}, QObject* parent = nullptr);
    ~OsservatoreBanner() override;

    bool visibile() const { return visibile_; }
    // Whether the bus took the watch.
    bool attivo() const;

    // From the watching thread.
    void notifica(bool critica);
    void chiusa();

    struct Monitor;

signals:
    void visibileChanged();
    void attivoChanged();

private:
    void setVisibile(bool v);

    std::shared_ptr<Monitor> monitorCondiviso_;
    class QTimer* scadenza_;
    bool visibile_ = false;
};
