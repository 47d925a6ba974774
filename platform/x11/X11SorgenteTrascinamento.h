#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

class QMimeData;
struct xcb_connection_t;

// While a drag of ours runs, gives its data to whichever program asks for
// it. The toolkit answers only requests it matches to a drop it made: a
// compositor's bridge to native programs asks while the drag still moves,
// and got nothing (Nautilus then crashed on the empty file list). Made
// before the drag starts, with a copy of its data; kept a while after the
// drop, as KWin asks for the data only once the drop has reached the
// native window, after the toolkit has ended the drag.
class X11SorgenteTrascinamento final : public QAbstractNativeEventFilter {
public:
    explicit X11SorgenteTrascinamento(const QMimeData& dati);
    ~X11SorgenteTrascinamento() override;
    X11SorgenteTrascinamento(const X11SorgenteTrascinamento&) = delete;
    X11SorgenteTrascinamento& operator=(const X11SorgenteTrascinamento&) = delete;

    bool nativeEventFilter(const QByteArray& tipo, void* messaggio, qintptr* risultato) override;

private:
    QByteArray nomeAtomo(uint32_t atomo);
    uint32_t atomo(const QByteArray& nome);

    QList<QByteArray> obiettivi() const;
    QByteArray datiPer(const QByteArray& nome) const;

    QList<QPair<QString, QByteArray>> formati_; // all but the text, which has its own forms
    QString testo_;
    bool conTesto_ = false;
    xcb_connection_t* conn_ = nullptr;
    uint32_t selezione_ = 0; // XdndSelection
    QHash<uint32_t, QByteArray> nomi_;
};
