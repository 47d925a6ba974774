#pragma once

#include <QWidget>

class DropManager;

// A long conversion under way, over the foot of the tray's file area: how
// far it got ("Pagina 12 di 2000") on a thin bar, and "Ferma", which stops
// it keeping what it made. Hidden while no conversion tells its steps.
class StatoConversione final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAltezza = 30;

    explicit StatoConversione(DropManager& dropManager, QWidget* parent = nullptr);
    QString testo() const;
    QRect pulsante() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    DropManager& dropManager_;
};
