/*
 * Parses RTF byte by byte in a single pass into a TestoFormattato. The current state `stato_` is
 * pushed on `pila_` at each '{' and restored at its '}', so formatting and the current destination
 * last only as long as their group. Backslashes go through `controllo` to `simbolo` or
 * `parolaDiControllo`, which change the state, close paragraphs or add characters. Plain bytes
 * gather in `byte_` and are decoded by `flush`, which runs before any state change so each text
 * keeps the formatting it was written with. The style sheet, colour table and font table fill
 * `stili_`, `colori_` and `simboli_`, which `\s`, `\cf` and list markers then read.
 */
#include "documents/LettoreRtf.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <cctype>
#include <utility>

namespace {

using Tratto = TestoFormattato::Tratto;
using Allineamento = TestoFormattato::Allineamento;

// Destinations whose text is not part of the document body.
const QSet<QByteArray>& destinazioniSaltate()
{
    // Built once on first use. A control word in this set switches its group to `saltata`.
    static const QSet<QByteArray> s{
        "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
        "footerf", "footnote", "xe", "tc", "txe", "listtable", "listoverridetable", "revtbl", "rsidtbl",
        "generator", "themedata", "colorschememapping", "datastore", "latentstyles", "filetbl", "pgdsctbl",
        "nonshppict", "shppict", "shprslt", "sp", "bkmkstart", "bkmkend", "userprops", "xmlnstbl", "mmathPr",
        "wgrffmtfilter", "fchars", "lchars", "pntxta", "pntxtb", "template", "ftnsep", "ftnsepc", "ftncn",
        "aftnsep", "aftnsepc", "aftncn", "annotation", "atnid", "atnauthor"};
    return s;
}

// 22 inches, the widest page Word lays out, in twentieths of a point.
constexpr long long kRientroMassimo = 31680;
// More styles, colours or fonts than these are not a document's own.
constexpr long long kNumeroMassimo = 32767;

// What kind of group the reader is in. It decides where the group's bytes and control words go.
enum class Destinazione {
    testo,
    saltata,
    stili,      // the style sheet, between its styles
    stile,      // one style's definition
    colori,
    caratteri,  // the font table
    istruzione, // a field's instruction
    segno,      // a list paragraph's marker
};

// Everything a group restores when it closes. `titolo` is 0 for body text and otherwise an outline
// level plus one, and `carattere` is -1 until a font is chosen.
struct Stato {
    Tratto formato;
    Allineamento allineamento = Allineamento::sinistra;
    int titolo = 0;
    long long rientro = 0;   // twips
    long long primaRiga = 0; // twips
    long long spazioPrima = 0, spazioDopo = 0;
    bool inTabella = false;
    bool nascosto = false; // hidden text and tracked deletions
    int uc = 1; // characters that stand in for each \u
    int carattere = -1; // the font
    Destinazione destinazione = Destinazione::testo;
};

// The properties a style's definition sets; the rest comes from the style it is based on.
namespace Bit {
// Single bits mark the properties one style's definition set. The two masks mark all run
// properties (for `\plain`) and all paragraph properties (for `\pard`).
enum : quint32 {
    grassetto = 1, corsivo = 2, sottolineato = 4, barrato = 8, punti = 16, colore = 32,
    allineamento = 64, titolo = 128, rientro = 256, primaRiga = 512, spazioPrima = 1024, spazioDopo = 2048,
    carattere = grassetto | corsivo | sottolineato | barrato | punti | colore,
    paragrafo = allineamento | titolo | rientro | primaRiga | spazioPrima | spazioDopo,
};
} // namespace Bit

// `basatoSu` is -1 when the style is based on no other.
struct Stile {
    Stato stato;
    quint32 impostati = 0;
    int basatoSu = -1;
};

// `s`'s own properties over `base`.
void sopra(Stato& base, const Stile& s)
{
    // Only the properties flagged in `impostati` are copied, so a property a style leaves unset
    // keeps the value from below. For example, a bold base under a style setting only italic gives
    // bold italic.
    const auto se = [&](quint32 bit, auto& mio, const auto& suo) {
        if (s.impostati & bit)
            mio = suo;
    };
    se(Bit::grassetto, base.formato.grassetto, s.stato.formato.grassetto);
    se(Bit::corsivo, base.formato.corsivo, s.stato.formato.corsivo);
    se(Bit::sottolineato, base.formato.sottolineato, s.stato.formato.sottolineato);
    se(Bit::barrato, base.formato.barrato, s.stato.formato.barrato);
    se(Bit::punti, base.formato.punti, s.stato.formato.punti);
    se(Bit::colore, base.formato.colore, s.stato.formato.colore);
    se(Bit::allineamento, base.allineamento, s.stato.allineamento);
    se(Bit::titolo, base.titolo, s.stato.titolo);
    se(Bit::rientro, base.rientro, s.stato.rientro);
    se(Bit::primaRiga, base.primaRiga, s.stato.primaRiga);
    se(Bit::spazioPrima, base.spazioPrima, s.stato.spazioPrima);
    se(Bit::spazioDopo, base.spazioDopo, s.stato.spazioDopo);
}

// Holds a reference to the input, so the array must outlive the reader.
class Lettore {
public:
    explicit Lettore(const QByteArray& rtf) : s_(rtf) {}

    std::optional<TestoFormattato> leggi()
    {
        // Leading whitespace is allowed. After it, the text must begin with "{\rtf" or the result
        // is nothing.
        qsizetype i = 0;
        while (i < s_.size() && QChar::isSpace(uchar(s_[i])))
            ++i;
        if (!s_.mid(i, 5).startsWith("{\\rtf"))
            return std::nullopt;
        // Reading starts at the document's own '{'. That pushes `pila_` to one entry, and the '}'
        // that empties it ends reading, so anything after it is ignored.
        pos_ = i;
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (c == '{' || c == '}')
                daSaltare_ = 0;
            if (c == '{') {
                // Pending bytes are decoded before the state is saved or restored, so they take
                // the formatting of the group they were written in.
                flush();
                if (pila_.size() >= LettoreRtf::kProfonditaMassima)
                    return std::nullopt;
                pila_.push_back(stato_);
            } else if (c == '}') {
                flush();
                if (pila_.isEmpty())
                    break; // the document's own group is closed
                // `chiudiGruppo` runs before the restore, so it sees the inner group's state with
                // the outer one at `pila_.last()`.
                chiudiGruppo();
                stato_ = pila_.takeLast();
                if (pila_.isEmpty())
                    break;
            } else if (c == '\\') {
                controllo();
            } else if (c != '\r' && c != '\n') {
                daSaltare_ > 0 ? void(--daSaltare_) : byte(uchar(c));
            }
        }
        // Input cut off before its closing brace still gives its text and its last paragraph, if
        // that paragraph holds any runs.
        flush();
        chiudiParagrafo(false);
        return std::move(doc_);
    }

private:
    // `profondita` is `pila_.size()` when `\field` was read, which still equals `pila_.size()`
    // when that field's group closes.
    struct Campo {
        qsizetype profondita; // of its \field group
        QString istruzione;
        bool risultato = false;
    };

    bool mostrato() const
    {
        // Only body text and list markers reach the paragraph.
        return stato_.destinazione == Destinazione::testo || stato_.destinazione == Destinazione::segno;
    }

    // Ends what the group being closed defined: a style, a field.
    void chiudiGruppo()
    {
        // A style is stored only when its outermost definition group closes, meaning the group
        // around it is not itself a style. This lets nested groups inside a definition leave it
        // open.
        if (stato_.destinazione == Destinazione::stile && idStile_ >= 0 && pila_.last().destinazione != Destinazione::stile) {
            if (stili_.size() < kNumeroMassimo)
                stili_.insert(idStile_, Stile{stato_, impostati_, basatoSu_});
            idStile_ = -1;
        }
        if (!campi_.isEmpty() && campi_.last().profondita == pila_.size()) {
            // A button field without a result shows its own text, as word processors do.
            const Campo c = campi_.takeLast();
            // For example, the instruction "MACROBUTTON Nome Clicca qui" shows "Clicca qui". This
            // happens only when the field had no `\fldrslt`.
            const QStringList parole = c.istruzione.simplified().split(QLatin1Char(' '));
            if (!c.risultato && parole.size() > 2 && parole[0].compare(QLatin1String("MACROBUTTON"), Qt::CaseInsensitive) == 0
                && stato_.destinazione == Destinazione::testo)
                testo(parole.mid(2).join(QLatin1Char(' ')));
        }
    }

    void byte(uchar b)
    {
        if (stato_.destinazione == Destinazione::colori) {
            // In the colour table, ';' ends an entry. An entry without `\red`, `\green` or `\blue`
            // stays empty, and `\cf` turns it into no colour.
            if (b == ';' && colori_.size() < kNumeroMassimo) {
                colori_.push_back(coloreInCorso_);
                coloreInCorso_.reset();
            }
            return;
        }
        if (mostrato() || stato_.destinazione == Destinazione::istruzione)
            byte_.append(char(b));
    }

    void testo(const QString& t)
    {
        // Pending bytes go first so that text keeps its order. This call does nothing when reached
        // from `flush`, which empties `byte_` beforehand.
        flush();
        if (t.isEmpty())
            return;
        if (stato_.destinazione == Destinazione::istruzione) {
            // Instruction text is capped at 4096 characters, and anything beyond the cap is
            // dropped.
            if (!campi_.isEmpty() && campi_.last().istruzione.size() < 4096)
                campi_.last().istruzione += t;
            return;
        }
        if (!mostrato() || stato_.nascosto)
            return;
        QString mostra = t;
        if (stato_.destinazione == Destinazione::segno) {
            // Word processors draw no spaces before a marker (LibreOffice writes
            // " 1."): kept, they would push it past the tab its text hangs from.
            if (corrente_.tratti.isEmpty()) {
                // Only the spaces at the very start of the marker are removed, that is, while the
                // paragraph has no runs yet. For example, " 1." becomes "1.".
                qsizetype spazi = 0;
                while (spazi < mostra.size() && mostra[spazi] == u' ')
                    ++spazi;
                mostra.remove(0, spazi);
            }
            // A marker in a symbol font is a bullet whatever its character there,
            // and so are private characters and the middle dot older writers use.
            const bool simbolo = simboli_.contains(stato_.carattere);
            for (QChar& c : mostra)
                if (!c.isSpace() && (simbolo || c == u'\u00B7' || (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)))
                    c = QChar(u'\u2022');
        }
        corrente_.aggiungi(stato_.formato, mostra);
    }

    // Bytes of the code page are decoded together, so that multi-byte code
    // pages and runs of \'hh escapes read as one text.
    void flush()
    {
        if (byte_.isEmpty())
            return;
        const QByteArray b = std::exchange(byte_, {});
        testo(decodifica_(b));
    }

    void chiudiParagrafo(bool sempre)
    {
        if (!sempre && corrente_.tratti.isEmpty())
            return;
        // A paragraph takes the state at the moment it closes, so properties set after its text
        // but before `\par` still apply to all of it.
        TestoFormattato::Paragrafo p = std::exchange(corrente_, {});
        p.allineamento = stato_.allineamento;
        p.titolo = stato_.titolo;
        // Twips become points by dividing by 20, so `\li720` gives 36. Indents are clamped to
        // ±1584 points, and spacing to 0–1584.
        p.rientro = qBound(-kRientroMassimo, stato_.rientro, kRientroMassimo) / 20.0;
        p.primaRiga = qBound(-kRientroMassimo, stato_.primaRiga, kRientroMassimo) / 20.0;
        p.spazioPrima = qBound(0LL, stato_.spazioPrima, kRientroMassimo) / 20.0;
        p.spazioDopo = qBound(0LL, stato_.spazioDopo, kRientroMassimo) / 20.0;
        p.cella = celle_.paragrafo(stato_.inTabella);
        // Clearing this lets the next paragraph read its own marker.
        segnoLetto_ = false;
        doc_.paragrafi.push_back(std::move(p));
    }

    void carattere(char16_t c) { testo(QString(QChar(c))); }

    void controllo()
    {
        if (pos_ >= s_.size())
            return;
        const char c = s_[pos_];
        if (!std::isalpha(uchar(c))) {
            // For `\'hh`, the two hex digits are stepped over so that, while fallback characters
            // are being skipped, the whole escape counts as one character.
            ++pos_;
            if (c == '\'' && pos_ + 2 <= s_.size())
                pos_ += 2;
            // The characters that stand in for a \u: a control counts as one.
            if (daSaltare_ > 0) {
                --daSaltare_;
                return;
            }
            // When the escape is not skipped, `pos_` goes back so `simbolo` can read the digits
            // itself.
            if (c == '\'')
                pos_ -= 2;
            simbolo(c);
            return;
        }
        const qsizetype inizio = pos_;
        // A control word is at most 32 letters long. Any letters after that are read as ordinary
        // bytes.
        while (pos_ < s_.size() && pos_ - inizio < 32 && std::isalpha(uchar(s_[pos_])))
            ++pos_;
        const QByteArray parola = s_.mid(inizio, pos_ - inizio);
        bool conParametro = false;
        long long parametro = 0;
        bool negativo = false;
        // A minus sign belongs to the parameter only when a digit follows it.
        if (pos_ < s_.size() && s_[pos_] == '-' && pos_ + 1 < s_.size() && std::isdigit(uchar(s_[pos_ + 1]))) {
            negativo = true;
            ++pos_;
        }
        // Every digit is consumed, but only the first ten count, so the value always fits in a
        // long long. For example, `\fs123456789012` gives 1234567890.
        for (int cifre = 0; pos_ < s_.size() && std::isdigit(uchar(s_[pos_])); ++pos_, ++cifre) {
            conParametro = true;
            if (cifre < 10)
                parametro = parametro * 10 + (s_[pos_] - '0');
        }
        if (negativo)
            parametro = -parametro;
        // One space after a control word is its delimiter, not text.
        if (pos_ < s_.size() && s_[pos_] == ' ')
            ++pos_;
        if (daSaltare_ > 0) {
            --daSaltare_;
            return;
        }
        parolaDiControllo(parola, conParametro, parametro);
    }

    void simbolo(char c)
    {
        switch (c) {
        case '\'': {
            if (pos_ + 2 > s_.size())
                return;
            bool ok = false;
            // The byte goes into `byte_`, so consecutive `\'hh` escapes decode together, as the
            // two bytes of a multi-byte code page must. Digits that are not hex are dropped, but
            // still stepped over.
            const int v = s_.mid(pos_, 2).toInt(&ok, 16);
            pos_ += 2;
            if (ok)
                byte(uchar(v));
            return;
        }
        case '\\': case '{': case '}':
            byte(uchar(c));
            return;
        case '~': carattere(u'\u00A0'); return;
        case '_': carattere(u'\u2011'); return;
        case '*':
            // An optional destination: skipped unless the next word is one we read.
            flush();
            // Inside the style sheet, starred style definitions (`\*\cs`) must still be read.
            // Everywhere else, the control word that follows can reopen the group, for example
            // `\fldinst` or `\shpinst`.
            if (stato_.destinazione != Destinazione::stili && stato_.destinazione != Destinazione::stile)
                stato_.destinazione = Destinazione::saltata;
            return;
        // A backslash before a raw line break ends the paragraph, like `\par`.
        case '\r': case '\n': flush(); if (stato_.destinazione == Destinazione::testo) chiudiParagrafo(true); return;
        default: return; // \- optional hyphen, \: index entries
        }
    }

    // The style's run (and paragraph) properties, over what the state has:
    // those of the styles it is based on, then its own.
    void applicaStile(long long n, bool paragrafo)
    {
        QList<const Stile*> catena;
        // The chain follows `sbasedon` links up to 32 styles, stopping at an unknown id or at a
        // style based on itself. Prepending puts the root base first.
        for (int id = int(n); id >= 0 && catena.size() < 32;) {
            const auto it = stili_.constFind(id);
            if (it == stili_.cend())
                break;
            catena.prepend(&*it);
            id = it->basatoSu == id ? -1 : it->basatoSu;
        }
        if (catena.isEmpty())
            return;
        // The chain is applied over a default state, so any property it never sets goes back to
        // its default instead of keeping the group's value. For example, style 2 based on style 1,
        // where 1 sets bold and 2 sets `\fs24`, gives bold 12 pt and nothing else.
        Stato r;
        for (const Stile* s : catena)
            sopra(r, *s);
        stato_.formato = r.formato;
        if (!paragrafo)
            return;
        stato_.allineamento = r.allineamento;
        stato_.titolo = r.titolo;
        stato_.rientro = r.rientro;
        stato_.primaRiga = r.primaRiga;
        stato_.spazioPrima = r.spazioPrima;
        stato_.spazioDopo = r.spazioDopo;
    }

    // Within the text: whether the group around this one is, so that a
    // destination read there (a field's result, a shape's text) is read.
    bool gruppoNelTesto() const { return !pila_.isEmpty() && pila_.last().destinazione == Destinazione::testo; }

    void parolaDiControllo(const QByteArray& p, bool conParametro, long long n)
    {
        flush();
        // A switch with no parameter or a nonzero one turns the property on. So `\b` and `\b1` set
        // bold, while `\b0` clears it.
        const bool acceso = !conParametro || n != 0;
        Tratto& f = stato_.formato;
        // The destination is captured before any branch changes it, so the checks further down see
        // the group as it was.
        const bool nelTesto = stato_.destinazione == Destinazione::testo;
        const Destinazione d = stato_.destinazione;
        if (p == "stylesheet") {
            stato_.destinazione = Destinazione::stili;
        } else if ((p == "s" || p == "cs" || p == "ds" || p == "ts") && conParametro
                   && (d == Destinazione::stili || d == Destinazione::stile)) {
            // A style number inside the style sheet starts a new definition. The state and flags
            // are cleared so the definition records only what it sets itself.
            idStile_ = int(qBound(0LL, n, kNumeroMassimo));
            impostati_ = 0;
            basatoSu_ = -1;
            stato_ = Stato{};
            stato_.destinazione = Destinazione::stile;
        } else if (p == "sbasedon" && conParametro && d == Destinazione::stile) {
            basatoSu_ = int(qBound(0LL, n, kNumeroMassimo));
        } else if (p == "colortbl") {
            stato_.destinazione = Destinazione::colori;
        } else if (d == Destinazione::colori) {
            if (conParametro && (p == "red" || p == "green" || p == "blue")) {
                const int spostamento = p == "red" ? 16 : p == "green" ? 8 : 0;
                const quint32 v = quint32(qBound(0LL, n, 255LL)) << spostamento;
                // Each component replaces only its own byte. For example,
                // `\red255\green128\blue0;` stores 0xFF8000.
                coloreInCorso_ = (coloreInCorso_.value_or(0) & ~(0xFFu << spostamento)) | v;
            }
        } else if (p == "fonttbl") {
            stato_.destinazione = Destinazione::caratteri;
        } else if (d == Destinazione::caratteri) {
            if (p == "f" && conParametro)
                stato_.carattere = int(qBound(0LL, n, kNumeroMassimo));
            else if (p == "fcharset" && conParametro && n == 2 && simboli_.size() < kNumeroMassimo)
                simboli_.insert(stato_.carattere);
        } else if (p == "field") {
            if (campi_.size() < 64)
                campi_.push_back({pila_.size(), {}, false});
        } else if (p == "fldinst") {
            // An instruction is read only inside a field standing in the text. Anywhere else it is
            // skipped.
            stato_.destinazione = !campi_.isEmpty() && gruppoNelTesto() ? Destinazione::istruzione : Destinazione::saltata;
        } else if (p == "fldrslt") {
            // Marking the result stops the MACROBUTTON fallback in `chiudiGruppo` from adding text
            // a second time.
            if (!campi_.isEmpty())
                campi_.last().risultato = true;
            if (gruppoNelTesto())
                stato_.destinazione = Destinazione::testo;
        } else if (p == "shpinst" || p == "shptxt") {
            // A shape's text (a text box) is read where the shape stands, in
            // paragraphs of its own; its properties are not.
            if (gruppoNelTesto()) {
                stato_.destinazione = Destinazione::testo;
                if (p == "shptxt")
                    chiudiParagrafo(false);
            }
        } else if (p == "listtext" || p == "pntext") {
            // One marker a paragraph: writers give older readers a second copy.
            stato_.destinazione = segnoLetto_ || !nelTesto ? Destinazione::saltata : Destinazione::segno;
            segnoLetto_ = true;
        } else if (destinazioniSaltate().contains(p)) {
            stato_.destinazione = Destinazione::saltata;
        } else if (p == "par" || p == "sect" || p == "page" || p == "nestcell") {
            if (nelTesto)
                chiudiParagrafo(true);
        } else if (p == "cell") {
            if (nelTesto) {
                // Here the paragraph is closed even when it is empty, so an empty cell still gives
                // one paragraph.
                chiudiParagrafo(true);
                if (stato_.inTabella)
                    celle_.fineCella();
            }
        } else if (p == "row") {
            if (nelTesto) {
                // A paragraph closed by `\cell` is not repeated. Only leftover runs become a
                // paragraph before the row ends.
                chiudiParagrafo(false);
                celle_.fineRiga();
            }
        } else if (p == "line") {
            carattere(u'\u2028');
        } else if (p == "tab") {
            carattere(u'\t');
        } else if (p == "u" && conParametro) {
            const long long v = n < 0 ? n + 65536 : n;
            if (mostrato() || d == Destinazione::istruzione)
                testo(QString(QChar(char16_t(v & 0xFFFF))));
            // The fallback characters are skipped even when the text itself is not shown.
            daSaltare_ = stato_.uc;
        } else if (p == "uc" && conParametro) {
            stato_.uc = int(qBound(0LL, n, 8LL));
        } else if (p == "bin" && conParametro) {
            // `\bin` data is stepped over without being read, but never past the end of the input.
            pos_ += qsizetype(qBound(0LL, n, (long long)(s_.size() - pos_)));
        } else if (p == "ansicpg" && conParametro) {
            // For example, `\ansicpg1251` selects "windows-1251". A name Qt does not know keeps
            // the current decoder.
            QStringDecoder dec(QByteArray("windows-" + QByteArray::number(n)).constData());
            if (dec.isValid())
                decodifica_ = std::move(dec);
        } else if (p == "s" && conParametro) {
            // Outside the style sheet, `\s` applies the paragraph style together with its run
            // properties, while `\cs` applies the run properties only.
            applicaStile(n, true);
        } else if (p == "cs" && conParametro) {
            applicaStile(n, false);
        } else if (p == "f" && conParametro) {
            stato_.carattere = int(qBound(0LL, n, kNumeroMassimo));
        } else if (p == "b") {
            f.grassetto = acceso;
            impostati_ |= Bit::grassetto;
        } else if (p == "i") {
            f.corsivo = acceso;
            impostati_ |= Bit::corsivo;
        } else if (p == "ul" || p == "uld" || p == "uldb" || p == "ulw" || p == "uldash" || p == "ulwave" || p == "ulth") {
            f.sottolineato = acceso;
            impostati_ |= Bit::sottolineato;
        } else if (p == "ulnone") {
            f.sottolineato = false;
            impostati_ |= Bit::sottolineato;
        } else if (p == "strike" || p == "striked") {
            f.barrato = acceso;
            impostati_ |= Bit::barrato;
        } else if (p == "fs" && conParametro) {
            // Sizes are in half-points, so `\fs24` gives 12 pt. The size is capped at 1600 pt, and
            // zero or negative gives 0.
            f.punti = n > 0 ? qMin(n, 3200LL) / 2.0 : 0;
            impostati_ |= Bit::punti;
        } else if (p == "cf" && conParametro) {
            // The parameter indexes the colour table read so far. An index outside it gives no
            // colour.
            f.colore = n >= 0 && n < colori_.size() ? colori_[qsizetype(n)] : std::nullopt;
            impostati_ |= Bit::colore;
        } else if (p == "plain") {
            // Within a style definition, `\plain` counts as setting every run property, so the
            // style overrides its base on all of them.
            f = Tratto{};
            stato_.nascosto = false;
            impostati_ |= Bit::carattere;
        } else if (p == "v" || p == "deleted") {
            stato_.nascosto = acceso;
        } else if (p == "pard") {
            stato_.allineamento = Allineamento::sinistra;
            stato_.titolo = 0;
            stato_.rientro = 0;
            stato_.primaRiga = 0;
            stato_.spazioPrima = 0;
            stato_.spazioDopo = 0;
            // `\pard` also leaves the table, so table paragraphs must repeat `\intbl` after it.
            stato_.inTabella = false;
            impostati_ |= Bit::paragrafo;
        } else if (p == "intbl") {
            stato_.inTabella = true;
        } else if (p == "outlinelevel" && conParametro) {
            // `\outlinelevel0` makes a heading 1. A level outside the range gives body text.
            stato_.titolo = n >= 0 && n < TestoFormattato::kTitoloMassimo ? int(n) + 1 : 0;
            impostati_ |= Bit::titolo;
        } else if ((p == "li" || p == "lin") && conParametro) {
            // Values stay in raw twips here and are clamped only when the paragraph closes.
            stato_.rientro = n;
            impostati_ |= Bit::rientro;
        } else if (p == "sb" && conParametro) {
            stato_.spazioPrima = n;
            impostati_ |= Bit::spazioPrima;
        } else if (p == "sa" && conParametro) {
            stato_.spazioDopo = n;
            impostati_ |= Bit::spazioDopo;
        } else if (p == "fi" && conParametro) {
            stato_.primaRiga = n;
            impostati_ |= Bit::primaRiga;
        } else if (p == "ql") {
            stato_.allineamento = Allineamento::sinistra;
            impostati_ |= Bit::allineamento;
        } else if (p == "qc") {
            stato_.allineamento = Allineamento::centro;
            impostati_ |= Bit::allineamento;
        } else if (p == "qr") {
            stato_.allineamento = Allineamento::destra;
            impostati_ |= Bit::allineamento;
        } else if (p == "qj") {
            stato_.allineamento = Allineamento::giustificato;
            impostati_ |= Bit::allineamento;
        } else if (p == "emdash") {
            carattere(u'\u2014');
        } else if (p == "endash") {
            carattere(u'\u2013');
        } else if (p == "bullet") {
            carattere(u'\u2022');
        } else if (p == "lquote") {
            carattere(u'\u2018');
        } else if (p == "rquote") {
            carattere(u'\u2019');
        } else if (p == "ldblquote") {
            carattere(u'\u201C');
        } else if (p == "rdblquote") {
            carattere(u'\u201D');
        }
    }

    const QByteArray& s_;
    qsizetype pos_ = 0;
    Stato stato_;
    QList<Stato> pila_;
    // Bytes of the code page that are not yet decoded.
    QByteArray byte_;
    int daSaltare_ = 0;
    // Windows-1252 is used until an `\ansicpg` control word names another code page.
    QStringDecoder decodifica_{"windows-1252"};
    TestoFormattato::Paragrafo corrente_;
    TestoFormattato doc_;
    QHash<int, Stile> stili_;
    // This is -1 while no style is being defined.
    int idStile_ = -1;
    // Of the style being defined.
    quint32 impostati_ = 0;
    int basatoSu_ = -1;
    // Indexed by `\cf`. An empty entry means the automatic colour.
    QList<std::optional<quint32>> colori_;
    std::optional<quint32> coloreInCorso_;
    QSet<int> simboli_; // fonts of the symbol character set
    // The fields still open, innermost last, at most 64.
    QList<Campo> campi_;
    bool segnoLetto_ = false;
    TestoFormattato::Celle celle_;
};

} // namespace

std::optional<TestoFormattato> LettoreRtf::leggi(const QByteArray& rtf)
{
    // Input over the size cap is refused before any parsing.
    if (rtf.size() > kMassimoByte)
        return std::nullopt;
    return Lettore(rtf).leggi();
}
