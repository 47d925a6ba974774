/*
 * Walks word/document.xml as a stream of start and end events and builds a TestoFormattato of
 * paragraphs. leggi drives the loop: inizio handles each start element, and fine handles each end
 * element inside <w:body>. Open paragraphs sit on the stack aperti_, so a text box inside a
 * paragraph first writes the part before it and then its own paragraphs. Text, tabs, breaks and
 * field results go to the top paragraph through aggiungi. The cell position of the outermost table
 * lives in tabella_ and is stamped on each paragraph as scriviParte writes it.
 */
#include "documents/CorpoDocx.h"

#include "documents/XmlDocx.h"

#include <utility>

using namespace XmlDocx;
using Allineamento = TestoFormattato::Allineamento;

CorpoDocx::CorpoDocx(const QByteArray& xml, StiliDocx stili, NumerazioneDocx numerazione)
    : x_(xml), stili_(std::move(stili)), numerazione_(std::move(numerazione))
{
}

std::optional<TestoFormattato> CorpoDocx::leggi()
{
    // Start elements are passed on even outside the body, so that <w:body> itself is seen; end
    // elements are passed on only inside it.
    while (!x_.atEnd()) {
        const auto t = x_.readNext();
        if (t == QXmlStreamReader::StartElement)
            inizio();
        else if (t == QXmlStreamReader::EndElement && inCorpo_)
            fine();
    }
    // On malformed XML, everything read so far is dropped.
    if (x_.hasError())
        return std::nullopt;
    return std::move(doc_);
}

void CorpoDocx::inizio()
{
    if (nomeW(x_, QLatin1StringView("body"))) {
        inCorpo_ = true;
        return;
    }
    if (!inCorpo_)
        return;
    if (nomeMc(x_, QLatin1StringView("AlternateContent"))) {
        // Starts false and stays false until one of its Choice or Fallback children has been kept.
        alternative_.push_back(false);
    } else if (nomeMc(x_, QLatin1StringView("Choice")) || nomeMc(x_, QLatin1StringView("Fallback"))) {
        // One of the alternatives, the first, is the content; the others are copies of it.
        if (alternative_.isEmpty() || alternative_.last())
            x_.skipCurrentElement();
        else
            alternative_.last() = true;
    } else if (nomeW(x_, QLatin1StringView("del")) || nomeW(x_, QLatin1StringView("moveFrom"))) {
        x_.skipCurrentElement(); // tracked deletions are not part of the text
    } else if (nomeW(x_, QLatin1StringView("txbxContent"))) {
        // What the enclosing paragraph holds so far is written as a non-final part, so it comes
        // before the box's own paragraphs.
        if (!aperti_.isEmpty())
            scriviParte(aperti_.last(), false);
    } else if (nomeW(x_, QLatin1StringView("p"))) {
        if (!aperti_.isEmpty())
            scriviParte(aperti_.last(), false);
        // Starts from the default style; a following <w:pPr> replaces this with the paragraph's
        // own style through impostaParagrafo.
        Aperto a;
        a.run = a.base = baseRun(stili_.predefinito);
        a.paragrafo = paragrafoDa(stili_.catena(stili_.predefinito));
        aperti_.push_back(a);
        // Lets only the first <w:pPr> after this <w:p> set the paragraph's properties.
        proprietaLette_ = false;
    } else if (nomeW(x_, QLatin1StringView("pPr")) && !aperti_.isEmpty() && !proprietaLette_) {
        ProprietaParagrafo diretto;
        leggiPPr(x_, diretto);
        proprietaLette_ = true;
        impostaParagrafo(aperti_.last(), diretto);
    } else if (nomeW(x_, QLatin1StringView("r")) && !aperti_.isEmpty()) {
        // Each run restarts from the paragraph's base, so the previous run's properties never
        // carry over.
        aperti_.last().run = aperti_.last().base;
    } else if (nomeW(x_, QLatin1StringView("rPr")) && !aperti_.isEmpty()) {
        ProprietaRun diretto;
        QString stile;
        leggiRPr(x_, diretto, &stile);
        Aperto& a = aperti_.last();
        a.run = a.base;
        // Order of application: the paragraph base, then each style of the run style's chain, then
        // the run's direct properties, each laid on with sopra.
        for (const StiliDocx::Stile* s : stili_.catena(stile))
            a.run.sopra(s->run);
        a.run.sopra(diretto);
    } else if (nomeW(x_, QLatin1StringView("tbl"))) {
        // Only the outermost table resets tabella_. Rows and cells are tracked only at depth 1, so
        // a nested table's cells keep the enclosing cell's position.
        if (tabelle_++ == 0)
            tabella_ = Tabella{};
    } else if (nomeW(x_, QLatin1StringView("tr")) && tabelle_ == 1) {
        tabella_.colonna = -1;
        tabella_.rigaConCelle = false;
    } else if (nomeW(x_, QLatin1StringView("tc")) && tabelle_ == 1) {
        // Every cell past kColonneMassime - 1 shares the last allowed column index.
        tabella_.colonna = qMin(tabella_.colonna + 1, TestoFormattato::kColonneMassime - 1);
        tabella_.cellaConParagrafi = false;
    } else if (nomeW(x_, QLatin1StringView("t"))) {
        // A line feed inside a text element is a space, as Word shows it; breaks are <w:br/>.
        aggiungi(x_.readElementText(QXmlStreamReader::IncludeChildElements).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    } else if (nomeW(x_, QLatin1StringView("instrText"))) {
        const QString istruzione = x_.readElementText(QXmlStreamReader::IncludeChildElements);
        // Instruction text is kept only while a field is open. It stops growing once it reaches
        // 4096 characters, although a piece that starts below that size is still appended whole.
        if (!campi_.isEmpty() && campi_.last().istruzione.size() < 4096)
            campi_.last().istruzione += istruzione;
    } else if (nomeW(x_, QLatin1StringView("fldChar"))) {
        campo(attributo(x_, QLatin1StringView("fldCharType")));
    } else if (nomeW(x_, QLatin1StringView("tab"))) {
        aggiungi(QStringLiteral("\t"));
    } else if (nomeW(x_, QLatin1StringView("br")) || nomeW(x_, QLatin1StringView("cr"))) {
        // U+2028 marks a line break inside the paragraph; DocumentoWord turns it back into
        // <w:br/>.
        aggiungi(QString(QChar(u'\u2028')));
    } else if (nomeW(x_, QLatin1StringView("noBreakHyphen"))) {
        aggiungi(QString(QChar(u'\u2011')));
    } else if (nomeW(x_, QLatin1StringView("sectPr"))) {
        // Section properties hold page layout, not text.
        x_.skipCurrentElement();
    }
}

void CorpoDocx::fine()
{
    if (nomeW(x_, QLatin1StringView("body"))) {
        inCorpo_ = false;
    } else if (nomeMc(x_, QLatin1StringView("AlternateContent"))) {
        if (!alternative_.isEmpty())
            alternative_.pop_back();
    } else if (nomeW(x_, QLatin1StringView("p")) && !aperti_.isEmpty()) {
        // Writes the paragraph's final part. A paragraph with no runs is still written once, as an
        // empty paragraph, unless an earlier part was already written.
        Aperto a = aperti_.takeLast();
        scriviParte(a, true);
        // What follows a text box still belongs to its paragraph.
        if (!aperti_.isEmpty()) {
            aperti_.last().paragrafo.tratti.clear();
            // Marked as written, so that if nothing follows the box, the outer paragraph's end
            // adds no empty paragraph.
            aperti_.last().giaScritto = true;
        }
    } else if (nomeW(x_, QLatin1StringView("tc")) && tabelle_ == 1) {
        // A cell that wrote no paragraph still gets an empty one, so the row keeps its column
        // count.
        if (!tabella_.cellaConParagrafi) {
            Aperto vuoto;
            scriviParte(vuoto, true);
        }
    } else if (nomeW(x_, QLatin1StringView("tbl"))) {
        // Clamped at zero, so an unmatched </w:tbl> cannot make the depth negative.
        tabelle_ = qMax(0, tabelle_ - 1);
    }
}

// Fields: the instruction is left out and the result shown; a button
// field without a result shows its own text, as word processors do.
void CorpoDocx::campo(const QString& tipo)
{
    if (tipo == QLatin1String("begin")) {
        // A begin beyond 64 open fields is ignored, but its end still pops, and so closes the
        // innermost tracked field early.
        if (campi_.size() < 64)
            campi_.push_back({});
    } else if (tipo == QLatin1String("separate")) {
        if (!campi_.isEmpty())
            campi_.last().separato = true;
    } else if (tipo == QLatin1String("end") && !campi_.isEmpty()) {
        const Campo c = campi_.takeLast();
        // Example: the instruction " MACROBUTTON  NoMacro  Click here " splits into MACROBUTTON,
        // NoMacro, Click and here; with no separate, this adds "Click here".
        const QStringList parole = c.istruzione.simplified().split(QLatin1Char(' '));
        if (!c.separato && parole.size() > 2 && parole[0].compare(QLatin1String("MACROBUTTON"), Qt::CaseInsensitive) == 0)
            aggiungi(parole.mid(2).join(QLatin1Char(' ')));
    }
}

ProprietaRun CorpoDocx::baseRun(const QString& stile) const
{
    // Document defaults first, then each style of the chain from catena, applied in that order.
    ProprietaRun r = stili_.run;
    for (const StiliDocx::Stile* s : stili_.catena(stile))
        r.sopra(s->run);
    return r;
}

TestoFormattato::Paragrafo CorpoDocx::paragrafoDa(const QList<const StiliDocx::Stile*>& catena) const
{
    ProprietaParagrafo p = stili_.paragrafo;
    for (const StiliDocx::Stile* s : catena)
        p.sopra(s->paragrafo);
    TestoFormattato::Paragrafo r;
    // Any property that no style sets falls back to left alignment or zero.
    r.allineamento = p.allineamento.value_or(Allineamento::sinistra);
    r.titolo = p.titolo.value_or(0);
    r.rientro = p.rientro.value_or(0);
    r.primaRiga = p.primaRiga.value_or(0);
    r.spazioPrima = p.spazioPrima.value_or(0);
    r.spazioDopo = p.spazioDopo.value_or(0);
    return r;
}

// The style first, then the list level, then the paragraph's own properties.
void CorpoDocx::impostaParagrafo(Aperto& a, const ProprietaParagrafo& diretto)
{
    // A paragraph without its own style uses the default style.
    const QString stile = diretto.stile.value_or(stili_.predefinito);
    ProprietaParagrafo p = stili_.paragrafo;
    for (const StiliDocx::Stile* s : stili_.catena(stile))
        p.sopra(s->paragrafo);
    // The list id and level come from the paragraph first and its style second; when neither gives
    // them, they are an empty id and level 0.
    const QString numero = diretto.numero.value_or(p.numero.value_or(QString()));
    const int livello = diretto.livello.value_or(p.livello.value_or(0));
    const NumerazioneDocx::Livello* l = numerazione_.livelloDi(numero, livello);
    if (l)
        p.sopra(l->paragrafo);
    p.sopra(diretto);
    a.base = baseRun(stile);
    a.run = a.base;
    a.paragrafo.allineamento = p.allineamento.value_or(Allineamento::sinistra);
    a.paragrafo.titolo = p.titolo.value_or(0);
    a.paragrafo.rientro = p.rientro.value_or(0);
    a.paragrafo.primaRiga = p.primaRiga.value_or(0);
    a.paragrafo.spazioPrima = p.spazioPrima.value_or(0);
    a.paragrafo.spazioDopo = p.spazioDopo.value_or(0);
    if (l) {
        // The list marker becomes the paragraph's first run, in the base run overlaid with the
        // level's run properties. "space" puts a space after it, "nothing" puts nothing, and any
        // other value puts a tab.
        const QString segno = numerazione_.segno(numero, livello);
        if (!segno.isEmpty()) {
            ProprietaRun r = a.base;
            r.sopra(l->run);
            TestoFormattato::Tratto t = r.tratto();
            t.testo = segno + (l->dopo == QLatin1String("space") ? QStringLiteral(" ")
                               : l->dopo == QLatin1String("nothing") ? QString()
                                                                    : QStringLiteral("\t"));
            a.paragrafo.tratti.push_back(t);
        }
    }
}

void CorpoDocx::aggiungi(const QString& t)
{
    if (!aperti_.isEmpty())
        aperti_.last().paragrafo.aggiungi(aperti_.last().run.tratto(), t);
}

// Writes what `a` holds so far. An earlier part already written and
// nothing since: only the last part of a paragraph may be empty, once.
void CorpoDocx::scriviParte(Aperto& a, bool ultima)
{
    // Example: when nothing follows a text box, the paragraph closes with giaScritto true and no
    // runs, so this writes nothing.
    if (a.paragrafo.tratti.isEmpty() && (!ultima || a.giaScritto))
        return;
    TestoFormattato::Paragrafo p = a.paragrafo;
    if (tabelle_ > 0 && tabella_.colonna >= 0) {
        // Ids are given at the first written paragraph, so a table that writes nothing takes no
        // id; ids run 0, 1, 2 in document order.
        if (tabella_.id < 0)
            tabella_.id = prossimaTabella_++;
        if (!tabella_.rigaConCelle) {
            // riga starts at -1, so the first row with content becomes 0, and a row with no
            // written paragraph does not advance it.
            ++tabella_.riga;
            tabella_.rigaConCelle = true;
        }
        tabella_.cellaConParagrafi = true;
        p.cella = TestoFormattato::Cella{tabella_.id, tabella_.riga, tabella_.colonna};
    }
    doc_.paragrafi.push_back(std::move(p));
    a.paragrafo.tratti.clear();
    a.giaScritto = true;
}
