#pragma once

#include "Clock.h"

#include <QObject>
#include <QSet>
#include <QUrl>
#include <optional>

class QSocketNotifier;

// Watches the Downloads folder and publishes in `ultimoArrivo` the last
// finished file that appeared there; the root view announces it and sets
// it back to none. The kernel names each entry created, moved in, moved
// out or removed (inotify), so the folder is never listed and its size
// does not matter. Bursts of events are gathered into one look 0.6 s after
// the last. GUI thread only.
class DownloadMonitor final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QUrl> ultimoArrivo READ ultimoArrivo WRITE setUltimoArrivo NOTIFY ultimoArrivoChanged)
public:
    static constexpr double kAttesa = 0.6;

    // `cartella` empty or missing: the monitor watches nothing.
    explicit DownloadMonitor(Clock& clock, QString cartella = cartellaPredefinita(), QObject* parent = nullptr);
    ~DownloadMonitor() override;

    const std::optional<QUrl>& ultimoArrivo() const { return ultimoArrivo_; }
    void setUltimoArrivo(std::optional<QUrl> url);
    QString cartella() const { return cartella_; }
    bool inAttesa() const { return attesa_.isActive(); }

    // The user's Downloads folder, or empty when the desktop names none.
    static QString cartellaPredefinita();
    // Partial and temporary downloads, compared with the lower-cased extension.
    static bool estensioneSaltata(const QString& nome);

signals:
    void ultimoArrivoChanged();

private:
    void leggiEventi();
    void scheduleRescan();
    void rescan();

    Clock& clock_;
    QString cartella_;
    std::optional<QUrl> ultimoArrivo_;
    int inotify_ = -1;
    QSocketNotifier* notifica_ = nullptr;
    // Names that appeared since the last look and are still there.
    QSet<QString> arrivati_;
    TimerHandle attesa_;
};
