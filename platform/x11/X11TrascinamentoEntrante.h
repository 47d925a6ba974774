#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>

#include <cstdint>

// The drag-and-drop messages another program's drag sends to our windows,
// read off the toolkit's own connection before it handles them. Under
// XWayland they are all there is of a drag begun in a native window: the
// compositor keeps the pointer for the drag and sends the X server no
// motion, its bridge to X11 only these messages to the window under it.
class X11TrascinamentoEntrante final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11TrascinamentoEntrante(QObject* parent = nullptr);
    ~X11TrascinamentoEntrante() override;

    bool nativeEventFilter(const QByteArray& tipo, void* messaggio, qintptr* risultato) override;
    bool inCorso() const { return inCorso_; }
    // The last position a drag was over, in the X server's pixels.
    QPoint posizione() const { return posizione_; }

signals:
    // A drag is over one of our windows at `posizione()`.
    void sopra();
    // It left our windows (`lasciato` false) or was dropped on one.
    void finito(bool lasciato);

private:
    uint32_t posizioneAtomo_ = 0, usciteAtomo_ = 0, rilascioAtomo_ = 0;
    bool inCorso_ = false;
    QPoint posizione_;
};
