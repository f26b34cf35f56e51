// The shipped Qt Linguist catalogues (resources/translations) against the texts of the sources, read by
// lupdate with the build's own inputs (the list file src/app/CMakeLists.txt writes). A text without a
// finished translation shows in English on an otherwise translated screen; a text whose placeholders
// differ shows the wrong value or a raw "%1".
//
// After adding or changing a text: `cmake --build build --target update_translations`, then translate
// the entries marked type="unfinished" (Qt Linguist, or by hand) and remove the mark.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

#if defined(TIVORA_LUPDATE_PATH) && defined(TIVORA_LUPDATE_INPUTS) && defined(TIVORA_TRANSLATIONS_DIR)

struct Message {
    bool numerus = false;
    // The translation's type: empty when finished, else "unfinished", "vanished" or "obsolete".
    QString type;
    // The translation, or each numerus form.
    QStringList translations;
};

// context, source text, disambiguating comment: what a tr() call looks up.
using Key = std::tuple<QString, QString, QString>;
using Catalogue = std::map<Key, Message>;

std::string describe(const Key& key) {
    const auto& [context, source, comment] = key;
    return QStringLiteral("%1 \"%2\"%3")
        .arg(context, source, comment.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(comment))
        .toStdString();
}

// Reads a .ts file; the error is empty when it could be read.
Catalogue readCatalogue(const QString& path, QString& error) {
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("TS")) {
            continue;
        }
        if (xml.name() != QLatin1String("context")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
                continue;
            }
            if (xml.name() != QLatin1String("message")) {
                xml.skipCurrentElement();
                continue;
            }
            Message message;
            message.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            QString source;
            QString comment;
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source")) {
                    source = xml.readElementText();
                } else if (xml.name() == QLatin1String("comment")) {
                    comment = xml.readElementText();
                } else if (xml.name() == QLatin1String("translation")) {
                    message.type = xml.attributes().value(QLatin1String("type")).toString();
                    if (message.numerus) {
                        while (xml.readNextStartElement()) {
                            message.translations.append(xml.readElementText());
                        }
                    } else {
                        message.translations.append(xml.readElementText());
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
            catalogue[Key{context, source, comment}] = message;
        }
    }
    if (xml.hasError()) {
        error = xml.errorString();
    }
    return catalogue;
}

// Qt's placeholders (%1 to %99, %L1, %n) and the one printf-style count a key of this program carries.
QStringList placeholders(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("%(?:L?[1-9][0-9]?|n|lld)"));
    QStringList found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text)) {
        found.append(match.captured());
    }
    found.sort();
    return found;
}

bool endsWithSpace(const QString& text) {
    return !text.isEmpty() && text.back().isSpace();
}

// What keeps `shipped`, the catalogue's entry for `key`, from showing in place of the source text.
QStringList problemsOf(const Key& key, const Message& fromSource, const Message& shipped) {
    QStringList problems;
    if (!shipped.type.isEmpty()) {
        problems.append(shipped.type);
    }
    if (shipped.numerus != fromSource.numerus) {
        problems.append(QStringLiteral("numerus differs"));
    }
    const QString& source = std::get<1>(key);
    if (shipped.translations.isEmpty() || shipped.translations.contains(QString())) {
        problems.append(QStringLiteral("empty translation"));
    }
    for (const QString& translation : shipped.translations) {
        if (translation.isEmpty()) {
            continue;
        }
        if (placeholders(translation) != placeholders(source)) {
            problems.append(QStringLiteral("placeholders of \"%1\" differ").arg(translation));
        }
        // A prefix that the program follows with data ("Error: ") keeps its space.
        if (endsWithSpace(translation) != endsWithSpace(source)) {
            problems.append(QStringLiteral("trailing space of \"%1\" differs").arg(translation));
        }
    }
    return problems;
}

class ShippedTranslationsTest : public ::testing::Test {
protected:
    // lupdate's reading of the sources, once for every case of a run.
    static void SetUpTestSuite() {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString output = folder.filePath(QStringLiteral("sources.ts"));
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral(TIVORA_LUPDATE_PATH),
                      {QStringLiteral("-no-obsolete"), QStringLiteral("-locations"), QStringLiteral("none"),
                       QStringLiteral("@") + QStringLiteral(TIVORA_LUPDATE_INPUTS), QStringLiteral("-ts"),
                       output});
        ASSERT_TRUE(lupdate.waitForFinished(60000)) << lupdate.errorString().toStdString();
        const QString log = QString::fromLocal8Bit(lupdate.readAll());
        ASSERT_EQ(lupdate.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(lupdate.exitCode(), 0) << log.toStdString();
        // Its remarks on a source line ("file:line: Class 'tivora' lacks Q_OBJECT macro", "Qualifying
        // with unknown namespace/class") mean it had to guess a text's context.
        static const QRegularExpression remark(QStringLiteral("^\\S.*:\\d+: "));
        for (const QString& line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (remark.match(line).hasMatch()) {
                lupdateWarnings.append(line);
            }
        }
        QString error;
        fromSources = readCatalogue(output, error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    static QStringList shippedFiles() {
        const QDir folder(QStringLiteral(TIVORA_TRANSLATIONS_DIR));
        QStringList files;
        for (const QString& name : folder.entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name)) {
            files.append(folder.filePath(name));
        }
        return files;
    }

    static inline Catalogue fromSources;
    static inline QStringList lupdateWarnings;
};

TEST_F(ShippedTranslationsTest, LupdateFindsTheTextsWithTheContextsThatRunningCodeLooksUp) {
    // The texts are there to check at all, and none sits in a context lupdate had to guess: a guessed
    // context differs from the one tr() asks for at run time, so its translation is never used.
    EXPECT_GT(fromSources.size(), 100u);
    EXPECT_TRUE(lupdateWarnings.isEmpty()) << lupdateWarnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShippedTranslationsTest, EveryTextOfTheSourcesHasAFinishedTranslation) {
    const QStringList files = shippedFiles();
    ASSERT_FALSE(files.isEmpty()) << "no catalogue in " TIVORA_TRANSLATIONS_DIR;
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        const Catalogue shipped = readCatalogue(path, error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        for (const auto& [key, fromSource] : fromSources) {
            const auto found = shipped.find(key);
            const QStringList problems = found == shipped.end() ? QStringList{QStringLiteral("missing")}
                                                                : problemsOf(key, fromSource, found->second);
            EXPECT_TRUE(problems.isEmpty())
                << problems.join(QStringLiteral(", ")).toStdString() << ": " << describe(key);
        }
    }
}

TEST_F(ShippedTranslationsTest, CarriesNoTextTheSourcesNoLongerHave) {
    for (const QString& path : shippedFiles()) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        const Catalogue shipped = readCatalogue(path, error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        for (const auto& entry : shipped) {
            EXPECT_TRUE(fromSources.count(entry.first)) << "not in the sources: " << describe(entry.first);
        }
    }
}

#else

TEST(ShippedTranslationsTest, NeedsLupdate) {
    GTEST_SKIP() << "Qt's lupdate was not found when the build was configured (package qt6-l10n-tools)";
}

#endif

} // namespace
