/*
 * Extracts each page's words from a PDF with poppler, with each word's box, font name and size,
 * and guesses bold and italic from the font name. Pages come in document order, and each page's
 * words come in poppler's text order.
 */
#include "documents/TestoPdf.h"

#include <QFile>
#include <QRegularExpression>

#include <poppler-document.h>
#include <poppler-page.h>
#include <memory>

namespace {

QString testoDi(const poppler::ustring& u)
{
    const poppler::byte_array utf8 = u.to_utf8();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

bool nomeContiene(const QString& nome, std::initializer_list<const char*> parti)
{
    // Any part found anywhere in the name, ignoring case, is enough: "Arial-BoldMT" is bold and
    // "Times-Italic" is italic.
    for (const char* p : parti)
        if (nome.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

namespace TestoPdf {

bool Parola::grassetto() const { return nomeContiene(carattere, {"bold", "black", "heavy", "semibold", "demi"}); }

bool Parola::corsivo() const { return nomeContiene(carattere, {"italic", "oblique"}); }

std::optional<QList<QList<Parola>>> parole(const QString& pdf)
{
    // Poppler prints its complaints about damaged files: they are not ours to show.
    static const bool muto = [] {
        // The static initialiser runs once per process, so the silencing handler is installed on
        // the first call only.
        poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
        return true;
    }();
    (void)muto;
    std::unique_ptr<poppler::document> documento(poppler::document::load_from_file(QFile::encodeName(pdf).toStdString()));
    // A password-locked document gives nothing, like one that does not open.
    if (!documento || documento->is_locked())
        return std::nullopt;
    // Embedded subsets prefix the font name with six capitals and a plus: "ABCDEF+Helvetica"
    // becomes "Helvetica".
    static const QRegularExpression sottoinsieme(QStringLiteral("^[A-Z]{6}\\+"));
    QList<QList<Parola>> pagine;
    for (int i = 0; i < documento->pages(); ++i) {
        // The page's list is added before the page is opened, so a page poppler cannot create
        // keeps its place as an empty list and indexes still match page numbers.
        QList<Parola>& sue = pagine.emplace_back();
        const std::unique_ptr<poppler::page> pagina(documento->create_page(i));
        if (!pagina)
            continue;
        for (const poppler::text_box& b : pagina->text_list(poppler::page::text_list_include_font)) {
            const poppler::rectf r = b.bbox();
            Parola p;
            p.testo = testoDi(b.text());
            p.riquadro = QRectF(r.x(), r.y(), r.width(), r.height());
            if (b.has_font_info()) {
                p.carattere = QString::fromLatin1(b.get_font_name()).remove(sottoinsieme);
                p.punti = b.get_font_size();
            }
            p.spazioDopo = b.has_space_after();
            sue.push_back(std::move(p));
        }
    }
    return pagine;
}

} // namespace TestoPdf
