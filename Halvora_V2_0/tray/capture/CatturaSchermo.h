#pragma once

#include "Clock.h"
#include "capture/helper/ContrattoCattura.h"
#include "SalvataggioSicuro.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QProcess;

// Takes screenshots with the capture helper, one at a time: a pause that
// lets the panel fade out of the picture, then the helper as a child
// process, which is never waited for on the GUI thread. A picture counts
// only when the helper exits 0 and the file is there. The helper also
// tells which modes the session can take at all.
class CatturaSchermo : public QObject {
    Q_OBJECT
public:
    // `programma` is the helper to run.
    explicit CatturaSchermo(Clock& clock, QString programma = programmaPredefinito(), QObject* parent = nullptr);
    // A running helper is killed; its half-written picture is removed.
    ~CatturaSchermo() override;

    // The helper beside the executable, else the one of the build tree.
    static QString programmaPredefinito();
    // 0.5 s before the whole screen, 0.25 s before an interactive capture.
    static double pausa(ScreenshotMode modo);

    // From the call until its answer.
    bool inCorso() const { return inCorso_; }
    // Writes a picture to `percorso` and tells `fatto`, later and on the
    // GUI thread, whether it was saved, cancelled, taken but not written
    // (erroreScrittura() says why) or failed (a helper that cannot start,
    // crashes or saves no file fails). Refused (false, and `fatto` is never
    // called) while another capture runs.
    bool cattura(ScreenshotMode modo, const QString& percorso, std::function<void(ContrattoCattura::Esito)> fatto);
    // While `fatto` is told `nonScritto`: why the picture could not be written.
    const std::optional<SalvataggioSicuro::Errore>& erroreScrittura() const { return erroreScrittura_; }

    // Asks the helper which modes the session can take, unless a question
    // runs; modiNoti() follows the answer.
    void chiediModi();
    // The last answer: none known before it; empty when the helper cannot
    // run or finds no way to capture.
    std::optional<QList<ScreenshotMode>> modi() const { return modi_; }

signals:
    void modiNoti();

private:
    void avviaAiutante(ScreenshotMode modo);
    void termina(ContrattoCattura::Esito esito);

    Clock& clock_;
    QString programma_;
    bool inCorso_ = false;
    QString percorso_;
    std::function<void(ContrattoCattura::Esito)> fatto_;
    TimerHandle pausa_;
    QPointer<QProcess> processo_;
    std::optional<SalvataggioSicuro::Errore> erroreScrittura_;
    QPointer<QProcess> domandaModi_;
    std::optional<QList<ScreenshotMode>> modi_;
};
