/*
 * Maps a translated tag text back to its colour by translating each known source text at the time
 * of the call and comparing.
 */
#include "search/ProductTagColor.h"

#include <QCoreApplication>

namespace tivora {

ProductTagColor productTagColor(const QString& tag) {
    // The same translation context and comments as the texts the tags are made from.
    struct Text {
        const char* source;
        const char* comment;
    };
    struct Entry {
        Text text;
        ProductTagColor color;
    };
    // The macro marks the text for translation and yields a source and comment pair, which fills
    // `Text`; nothing is translated here, so the static table stays valid when the language
    // changes.
    static const Entry entries[] = {
        {QT_TRANSLATE_NOOP3("TivoraView", "Available", "Available product tag"), ProductTagColor::green},
        {QT_TRANSLATE_NOOP3("TivoraView", "EOL", "End of Life product tag"), ProductTagColor::red},
        {QT_TRANSLATE_NOOP3("TivoraView", "Shelf Warmer", "Long time in stock product tag"),
         ProductTagColor::orange},
        {QT_TRANSLATE_NOOP3("TivoraView", "Popular", "Popular product tag"), ProductTagColor::blue},
        {QT_TRANSLATE_NOOP3("TivoraView", "Distributor", "Distributor stock available tag"),
         ProductTagColor::teal},
    };
    // The tag has to be made under the language installed now, or it matches no entry.
    for (const Entry& entry : entries) {
        if (tag == QCoreApplication::translate("TivoraView", entry.text.source, entry.text.comment)) {
            return entry.color;
        }
    }
    return ProductTagColor::gray;
}

} // namespace tivora
