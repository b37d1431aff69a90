// The language layer as the program holds it: one instance for the program's life, which
// outlives the application object. This program switches to German, ends as the program does,
// and prints whatever Qt complains of on the way.

#include "language/LanguageLayer.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    {
        QApplication app(argc, argv);
        languageLayer().loadTranslation(QStringLiteral("deutsch"));
        if (!languageLayer().german())
            return 2;
    }
    return 0;
}
