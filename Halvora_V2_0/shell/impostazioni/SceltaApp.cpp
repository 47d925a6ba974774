/*
 * Shows an in-page chooser of applications: a filter field with a cancel button, above a scrolling
 * list drawn by the inner Elenco widget. The full list stays in voci_. Each edit of the filter
 * copies the entries whose name or id contains the trimmed text, ignoring case, into Elenco.
 * Elenco paints only the rows inside the repainted area and lights the row under the pointer. A
 * left-button release on a row calls Elenco's scelta callback, which the chooser re-emits as its
 * own scelta signal; the cancel button emits annullata.
 */
#include "impostazioni/SceltaApp.h"

#include "AppIcons.h"
#include "Colori.h"
#include "DesktopEntries.h"
#include "finestra/Disegno.h"
#include "impostazioni/ElementiImpostazioni.h"
#include "impostazioni/Riquadro.h"
#include "TestoEsterno.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Impostazioni;

// The rows, drawn: icon and name, the one under the pointer lit.
class SceltaApp::Elenco final : public QWidget {
public:
    // Mouse tracking makes mouseMoveEvent arrive without a button held, and that drives the hover
    // highlight.
    explicit Elenco(QWidget* parent) : QWidget(parent)
    {
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
    }
    void setVoci(QList<Voce> voci)
    {
        voci_ = std::move(voci);
        // The old hover index could point past the new list, so it is cleared.
        sotto_ = -1;
        // One row per entry, and at least one row so "Nessuna app" has room. Three entries give 66
        // px and none gives 22 px. The fixed height is what the scroll area scrolls.
        setFixedHeight(std::max<int>(1, int(voci_.size())) * kAltezzaRiga);
        update();
    }
    const QList<Voce>& voci() const { return voci_; }
    std::function<void(const QString&)> scelta;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(Riquadro::carattere(Riquadro::kSottotitolo));
        if (voci_.isEmpty()) {
            p.setPen(Disegno::secondario());
            p.drawText(rect().adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, SceltaApp::tr("Nessuna app"));
            return;
        }
        // Only rows that meet the dirty rectangle are painted: a rectangle from y 30 to y 70 gives
        // rows 1 to 3, and the end is clamped to the last index.
        const int da = std::max(0, e->rect().top() / kAltezzaRiga);
        const int a = std::min<int>(int(voci_.size()) - 1, e->rect().bottom() / kAltezzaRiga);
        for (int i = da; i <= a; ++i) {
            const QRect r(0, i * kAltezzaRiga, width(), kAltezzaRiga);
            if (i == sotto_) {
                p.setPen(Qt::NoPen);
                p.setBrush(Disegno::primario(0.12));
                p.drawRoundedRect(r.adjusted(0, 1, 0, -1), 6, 6);
            }
            const int lato = 16;
            // A 16 px icon, inset 6 px and centred vertically, one pixel lower than exact centre.
            const QRect icona(r.left() + 6, r.center().y() - lato / 2 + 1, lato, lato);
            // An entry without an icon leaves its square empty, so the names stay aligned.
            if (voci_[i].icona)
                voci_[i].icona->paint(&p, icona);
            p.setPen(Disegno::primario());
            // The name starts 30 px in (6 inset, 16 icon, 8 gap), stops 6 px before the right
            // edge, and is elided to that width.
            const QRect testo = r.adjusted(lato + 14, 0, -6, 0);
            p.drawText(testo, Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(voci_[i].nome, Qt::ElideRight, testo.width()));
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override { illumina(indice(e->position().toPoint())); }
    void leaveEvent(QEvent*) override { illumina(-1); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const int i = indice(e->position().toPoint());
        // The row is taken at the release point. A release outside every row, with another button,
        // or with no callback set does nothing.
        if (e->button() == Qt::LeftButton && i >= 0 && scelta)
            scelta(voci_[i].id);
    }

private:
    int indice(const QPoint& p) const
    {
        const int i = p.y() / kAltezzaRiga;
        // The containment test is needed because integer division truncates toward zero: y = -5
        // gives i = 0, which would wrongly count as the first row.
        return rect().contains(p) && i >= 0 && i < voci_.size() ? i : -1;
    }
    void illumina(int i)
    {
        // exchange stores the new index and returns the old one, so moving within one row causes
        // no repaint.
        if (std::exchange(sotto_, i) != i)
            update();
    }
    QList<Voce> voci_;
    int sotto_ = -1;
};

SceltaApp::SceltaApp(QList<Voce> voci, QWidget* parent) : QWidget(parent), voci_(std::move(voci))
{
    setObjectName(QStringLiteral("sceltaApp"));
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(4);
    auto* riga = new QHBoxLayout;
    riga->setSpacing(8);
    filtro_ = new QLineEdit(this);
    filtro_->setObjectName(QStringLiteral("filtroApp"));
    filtro_->setPlaceholderText(tr("Cerca un'app…"));
    filtro_->setFont(Riquadro::carattere(Riquadro::kSottotitolo));
    filtro_->setFrame(false);
    QPalette pal = filtro_->palette();
    pal.setColor(QPalette::Base, Disegno::primario(0.08));
    pal.setColor(QPalette::Text, Disegno::primario());
    pal.setColor(QPalette::PlaceholderText, Disegno::secondario());
    filtro_->setPalette(pal);
    riga->addWidget(filtro_, 1);
    auto* annulla = new Pulsante({{}, tr("Annulla"), didascalia(), Riquadro::leggibile(Colori::accento()), 0}, this);
    annulla->setObjectName(QStringLiteral("annullaSceltaApp"));
    riga->addWidget(annulla);
    colonna->addLayout(riga);

    elenco_ = new Elenco(this);
    auto* scorrimento = new QScrollArea(this);
    scorrimento->setWidget(elenco_);
    scorrimento->setWidgetResizable(true);
    scorrimento->setFrameShape(QFrame::NoFrame);
    scorrimento->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the area paints a fill, so the settings box shows behind the list.
    scorrimento->viewport()->setAutoFillBackground(false);
    scorrimento->setAutoFillBackground(false);
    scorrimento->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 1px; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,90); border-radius: 2px; min-height: 20px; }"
        "QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, QScrollBar::sub-page"
        " { background: none; height: 0; }"));
    // Seven rows tall: 7 × 22 = 154 px. A longer list scrolls inside that height.
    scorrimento->setFixedHeight(kRigheVisibili * kAltezzaRiga);
    colonna->addWidget(scorrimento);

    // Elenco only holds a plain callback, and the chooser turns it into its signal.
    elenco_->scelta = [this](const QString& id) { emit scelta(id); };
    connect(annulla, &QAbstractButton::clicked, this, &SceltaApp::annullata);
    // The filter always runs over the full voci_, so deleting characters widens the list again. An
    // empty or all-space filter matches every entry.
    connect(filtro_, &QLineEdit::textChanged, this, [this](const QString& testo) {
        QList<Voce> scelte;
        for (const Voce& v : std::as_const(voci_))
            if (v.nome.contains(testo.trimmed(), Qt::CaseInsensitive) || v.id.contains(testo.trimmed(), Qt::CaseInsensitive))
                scelte << v;
        elenco_->setVoci(scelte);
    });
    elenco_->setVoci(voci_);
}

// Read from Elenco, so the result reflects the current filter and not the full list.
QStringList SceltaApp::mostrate() const
{
    QStringList ids;
    for (const Voce& v : elenco_->voci())
        ids << v.id;
    return ids;
}

QList<SceltaApp::Voce> SceltaApp::voci(const DesktopEntries& applicazioni, const QString& lingua,
                                       const QStringList& escluse)
{
    QList<Voce> voci;
    for (const DesktopEntry& e : applicazioni.tutte()) {
        // Entries hidden from menus and ids already excluded are skipped.
        if (e.nascostaNeiMenu || escluse.contains(e.id))
            continue;
        // Bidirectional control characters are removed from the localised name, and an empty name
        // falls back to the id.
        const QString nome = TestoEsterno::senzaControlliBidi(DesktopEntries::nomeIn(e, lingua));
        voci.append({e.id, nome.isEmpty() ? e.id : nome, AppIcons::iconaDi(e)});
    }
    // Names are compared by the collation rules of the requested language, ignoring case.
    // stable_sort keeps the desktop entries' own order among names that compare equal.
    QCollator ordine{QLocale(lingua)};
    ordine.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(voci.begin(), voci.end(), [&](const Voce& a, const Voce& b) { return ordine.compare(a.nome, b.nome) < 0; });
    return voci;
}
