#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

class QLocalServer;

// One running copy per user and display. A later launch hands its arguments
// (the URLs it was opened with) to the running copy over a local socket and
// exits; a launch that cannot reach a running copy becomes the running one.
// The running copy holds a lock file beside its last socket, so that two
// launches never both take the place, and each side talks only to a peer
// of the same user.
class IstanzaSingola : public QObject {
    Q_OBJECT
public:
    // Longest message accepted from another launch.
    static constexpr qint64 kMassimoByte = 256 * 1024;

    // `nomi`: the sockets the running copy listens on, the first tried
    // first by a later launch.
    explicit IstanzaSingola(QStringList nomi = nomiPredefiniti(), QObject* parent = nullptr);
    explicit IstanzaSingola(const QString& nome) : IstanzaSingola(QStringList{nome}) {}
    ~IstanzaSingola() override;

    // The display a DISPLAY or WAYLAND_DISPLAY text names, the same however
    // it is spelled (":171", ":171.0", "unix:171"); none without either.
    static std::optional<QString> chiaveDisplay(const QString& display, const QString& wayland);
    // The sockets for this user and display: in the runtime folder when it
    // is the user's alone, and in a private folder of the panel's, which a
    // launch without a runtime folder (cron, `sudo -u`) finds too.
    static QStringList nomiPredefiniti();
    static QString nomePredefinito() { return nomiPredefiniti().value(0); }
    // `base`/halvora, made the user's own with mode 0700; none when it is
    // another's, a link, or cannot be made so.
    static std::optional<QString> cartellaPrivata(const QString& base);

    // Hands the texts to the running copy; true when it took them.
    bool consegnaAllaPrimaIstanza(const QStringList& testi, int attesaMs = 2000);
    // Becomes the running copy; false when another copy holds the place
    // (it may be starting: hand over to it once it listens).
    bool diventaPrima();
    // Stops being the running copy, so that a new launch can take over
    // (a relaunch); `riprendi` takes the place back if that launch failed.
    void rilascia();
    bool riprendi() { return diventaPrima(); }
    bool inAscolto() const;
    // The last diventaPrima found the place held by another copy.
    bool occupataDaAltra() const { return occupata_; }

signals:
    // Texts handed over by a later launch, in order.
    void testiRicevuti(const QStringList& testi);

private:
    void accetta(QLocalServer* server);

    QStringList nomi_;
    QList<QLocalServer*> server_;
    int blocco_ = -1;
    bool occupata_ = false;
};
