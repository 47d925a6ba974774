/*
 * Builds the tray's providers from a Qt drop, copying all the data they need before returning. A
 * drop that carries URLs becomes one provider per valid URL, holding only that URL. Any other drop
 * becomes one provider holding its document formats, the bytes of its first image format, its
 * text, a suggested name and, failing image bytes, a decoded image. Every load is answered from a
 * task on the global thread pool, never on the caller's stack. The tasks capture `this`, so a
 * provider has to live until it has answered.
 */
#include "drops/FornitoreMime.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QThreadPool>

namespace {

// Formats that stand for a document of their own and are handed over as
// a file; text, images, URL lists and toolkit-private formats are read by
// the later steps instead.
bool eDocumento(const QString& formato)
{
    // Prefixes of formats that are not documents. For example, "text/plain" and "image/png" are
    // left out, while "application/pdf" counts as a document.
    static const QStringList esclusi = {
        QStringLiteral("text/"),           QStringLiteral("image/"),         QStringLiteral("application/x-qt-"),
        QStringLiteral("application/x-moz-"), QStringLiteral("application/x-kde-"), QStringLiteral("x-special/"),
        QStringLiteral("chromium/"),
    };
    // A format name without a slash is not a MIME type and never counts as a document.
    if (!formato.contains(QLatin1Char('/')))
        return false;
    for (const QString& e : esclusi)
        if (formato.startsWith(e))
            return false;
    return true;
}

// fornitoriDaMime fills these fields directly. A provider made for a URL has only `url` set.
class FornitoreMime final : public FornitoreElemento {
public:
    std::optional<QUrl> url;
    std::optional<QString> nome;
    QList<QPair<QString, QByteArray>> documenti;
    std::optional<QString> testo;
    QByteArray bytesImmagine;
    QImage immagine;

    bool conforme(Tipo tipo) const override
    {
        switch (tipo) {
        case Tipo::fileURL:
            // Only a local file URL conforms as a file; any URL conforms as a plain URL.
            return url && url->isLocalFile();
        case Tipo::url:
            return url.has_value();
        case Tipo::testo:
            return testo.has_value();
        case Tipo::immagine:
            // An image conforms through either the raw bytes of an image format or a decoded
            // QImage.
            return !bytesImmagine.isEmpty() || !immagine.isNull();
        }
        return false;
    }

    // The registered formats are the document formats in the order the drop listed them, so the
    // one the ingestion writes is the first listed.
    QStringList tipiRegistrati() const override
    {
        QStringList tipi;
        for (const auto& d : documenti)
            tipi << d.first;
        return tipi;
    }

    std::optional<QString> nomeSuggerito() const override { return nome; }

    void caricaElemento(Tipo tipo, std::function<void(QVariant)> risposta) override
    {
        // The conformity check runs inside the task as well, so even a refusal is answered from
        // the pool, as an invalid QVariant.
        QThreadPool::globalInstance()->start([this, tipo, risposta = std::move(risposta)] {
            if (!conforme(tipo))
                return risposta(QVariant());
            switch (tipo) {
            case Tipo::fileURL:
            case Tipo::url:
                return risposta(*url);
            case Tipo::testo:
                return risposta(*testo);
            case Tipo::immagine:
                // Raw image bytes are handed over unchanged. Only a decoded image is encoded to
                // PNG in memory, and a failed encoding answers an invalid QVariant.
                if (!bytesImmagine.isEmpty())
                    return risposta(bytesImmagine);
                QByteArray png;
                QBuffer b(&png);
                b.open(QIODevice::WriteOnly);
                return risposta(immagine.save(&b, "PNG") ? QVariant(png) : QVariant());
            }
        });
    }

    void caricaRappresentazione(const QString& tipo, std::function<void(std::optional<QString>)> risposta) override
    {
        QThreadPool::globalInstance()->start([this, tipo, risposta = std::move(risposta)] {
            for (const auto& d : documenti) {
                if (d.first != tipo)
                    continue;
                // The temporary folder is deleted when this iteration returns, which is after
                // `risposta` has run; that is why the file exists only during the callback. The
                // name is "elemento" plus the type's preferred suffix, so "application/pdf" gives
                // "elemento.pdf".
                QTemporaryDir cartella;
                const QString suffisso = QMimeDatabase().mimeTypeForName(tipo).preferredSuffix();
                QFile f(cartella.filePath(suffisso.isEmpty() ? QStringLiteral("elemento")
                                                             : QStringLiteral("elemento.") + suffisso));
                // A folder that could not be made, a failed open or a short write answers nothing.
                // Only the first document of the asked format is ever tried.
                if (!cartella.isValid() || !f.open(QIODevice::WriteOnly) || f.write(d.second) != d.second.size())
                    return risposta(std::nullopt);
                f.close();
                return risposta(f.fileName());
            }
            // No document of that format: the answer is nothing.
            risposta(std::nullopt);
        });
    }
};

} // namespace

DropManager::Fornitori fornitoriDaMime(const QMimeData& dati)
{
    DropManager::Fornitori fornitori;
    // As soon as URLs are present, the drop's text, images and documents are ignored. A drop whose
    // URLs are all invalid therefore gives an empty list.
    if (dati.hasUrls()) {
        for (const QUrl& u : dati.urls()) {
            if (!u.isValid())
                continue;
            auto f = std::make_shared<FornitoreMime>();
            f->url = u;
            fornitori << f;
        }
        return fornitori;
    }
    auto f = std::make_shared<FornitoreMime>();
    for (const QString& formato : dati.formats()) {
        if (eDocumento(formato))
            f->documenti.append({formato, dati.data(formato)});
        else if (formato.startsWith(QLatin1String("image/")) && f->bytesImmagine.isEmpty())
            f->bytesImmagine = dati.data(formato);
    }
    if (dati.hasText())
        f->testo = dati.text();
    // The name KDE applications give what they drag.
    if (const QByteArray nome = dati.data(QStringLiteral("application/x-kde-suggestedfilename")); !nome.isEmpty())
        f->nome = QString::fromUtf8(nome);
    if (f->bytesImmagine.isEmpty() && dati.hasImage())
        f->immagine = qvariant_cast<QImage>(dati.imageData());
    // A provider with nothing to offer is not added, so such a drop yields no providers.
    if (f->documenti.isEmpty() && !f->testo && !f->conforme(FornitoreElemento::Tipo::immagine))
        return fornitori;
    fornitori << f;
    return fornitori;
}
