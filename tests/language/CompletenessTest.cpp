/*
 * Runs lupdate over the program sources into a temporary copy of the German catalogue. The test
 * fails when any message outside Qt's own contexts is unfinished or has an empty translation. The
 * copy leaves the checked-in catalogue untouched. The XML is walked element by element, keeping
 * the latest context name and source text for each translation it meets.
 */
#include "support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Qt's own dialogs take their texts from Qt's catalogues, not from ours.
bool qtsOwnContext(const QString &context)
{
    // Qt's contexts start with 'Q' followed by an uppercase letter: "QFileDialog" matches, "Queue"
    // does not.
    return context.size() > 1 && context[0] == QLatin1Char('Q') && context[1].isUpper();
}

TEST(TranslationCompleteness, EveryTextOfTheSourcesHasItsGermanTranslation)
{
    const QString sources = QStringLiteral(LUMORA_SOURCES);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ts = dir.filePath(QStringLiteral("lumora_de.ts"));
    ASSERT_TRUE(QFile::copy(sources + QStringLiteral("/language/translations/lumora_de.ts"), ts));

    QProcess lupdate;
    lupdate.start(QStringLiteral(LUMORA_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("-no-obsolete"), sources, QStringLiteral("-ts"), ts});
    // Waits up to 120000 ms, two minutes, for lupdate to finish.
    ASSERT_TRUE(lupdate.waitForFinished(120000)) << lupdate.errorString().toStdString();
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    QFile file(ts);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    int messages = 0;
    QStringList untranslated;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Each context's name comes before its messages, so context holds the current one when
        // their translations are read.
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") && !qtsOwnContext(context)) {
            const bool unfinished = xml.attributes().value(QLatin1String("type"))
                                    == QLatin1String("unfinished");
            // The translation text is read only when the type is not "unfinished"; an empty
            // finished translation counts as untranslated too.
            if (unfinished || xml.readElementText().isEmpty())
                untranslated << context + QStringLiteral(": ") + source;
            // Every checked message is counted, so a catalogue with no messages fails the later
            // greater-than-zero check.
            ++messages;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 0);
    EXPECT_EQ(untranslated, QStringList{}) << "run update_translations and translate them";
}

} // namespace
