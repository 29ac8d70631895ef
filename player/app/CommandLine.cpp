#include "player/app/CommandLine.h"

#include <QDir>
#include <QFileInfo>

namespace tv {

namespace {

// Arguments were meant to come in double quotes; a launcher that passes them on with their
// quotes still around them gets the path inside.
QString Unquote(QString argument) {
    argument = argument.trimmed();
    if (argument.size() >= 2 && argument.startsWith(QLatin1Char('"')) &&
        argument.endsWith(QLatin1Char('"'))) {
        argument = argument.mid(1, argument.size() - 2).trimmed();
    }
    return argument;
}

}  // namespace

CommandLine CommandLine::Parse(const QStringList& arguments, const QString& executablePath) {
    CommandLine result;
    QString path;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument == QLatin1String(kPlayOption)) {
            result.play_ = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(QLatin1String("--"))) {
            continue;  // an option of someone else's; not a path
        }
        if (path.isNull()) {
            path = Unquote(argument);
        }
    }
    if (path.isEmpty()) {
        return result;
    }
    QFileInfo info(path);
    if (!executablePath.isEmpty() &&
        QDir::cleanPath(info.absoluteFilePath()) ==
            QDir::cleanPath(QFileInfo(executablePath).absoluteFilePath())) {
        return result;
    }
    if (info.isDir()) {
        result.folder_ = path;
    } else {
        result.file_ = path;
    }
    return result;
}

}  // namespace tv
