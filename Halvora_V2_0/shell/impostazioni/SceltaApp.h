#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>
#include <optional>

class DesktopEntries;
class QLineEdit;

// "Aggiungi un'app…" inside the settings page, so the panel stays open
// while it is up: the installed applications by their name in the panel's
// language and their icon, narrowed as the user types; a click picks one.
class SceltaApp final : public QWidget {
    Q_OBJECT
public:
    struct Voce {
        QString id;
        QString nome;
        std::optional<QIcon> icona;
    };
    static constexpr int kAltezzaRiga = 22;
    static constexpr int kRigheVisibili = 7;

    SceltaApp(QList<Voce> voci, QWidget* parent = nullptr);

    // The applications a menu shows, by name in `lingua` ("es", "en_GB"),
    // but those in `escluse`; sorted by name.
    static QList<Voce> voci(const DesktopEntries& applicazioni, const QString& lingua, const QStringList& escluse);

    // The ids listed now, in order.
    QStringList mostrate() const;
    QLineEdit* filtro() const { return filtro_; }

signals:
    void scelta(const QString& id);
    void annullata();

private:
    class Elenco;
    QList<Voce> voci_;
    QLineEdit* filtro_;
    Elenco* elenco_;
};
