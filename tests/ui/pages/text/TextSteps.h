// Acting on the text page as a user does, against a module: library files
// made in the test (the 24 x 24 library blank but for the glyph of "啊"
// (B0 A1, the first hanzi of GB2312), a frame crossed by the rising
// diagonal), the colours chosen, "添加字库" and "擦除字库区", and the glyph
// sent and read back from the module's screen.
#pragma once

#include "../../UiFixture.h"
#include "imaging/FontLibrary.h"
#include "protocol/Rgb565.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace testing {

inline bool inTestGlyph(int x, int y)
{
    return x == 0 || y == 0 || x == 23 || y == 23 || x + y == 23;
}

// A whole library: the module takes it at its full length, without waiting
// for a gap after it.
inline QByteArray libraryWithTheTestGlyph()
{
    const imaging::FontSpec& font = *imaging::fontForFileName(QStringLiteral("2424.txt"));
    const int index = imaging::gb2312GlyphIndex(0xB0, 0xA1);
    QByteArray library(font.fileBytes, '\0');
    char* glyph = library.data() + qsizetype(index) * font.glyphBytes;
    for (int y = 0; y < font.height; ++y)
        for (int x = 0; x < font.width; ++x)
            if (inTestGlyph(x, y))
                glyph[y * font.bytesPerRow + x / 8] = char(glyph[y * font.bytesPerRow + x / 8] | (0x80 >> (x % 8)));
    return library;
}

// A blank library of its whole length, for the library file name `name`.
inline QByteArray blankLibrary(const QString& name)
{
    return QByteArray(imaging::fontForFileName(name)->fileBytes, '\0');
}

// Files of `folder`, each name with its bytes.
inline void writeFiles(const QTemporaryDir& folder, const QList<QPair<QString, QByteArray>>& files)
{
    for (const auto& [name, bytes] : files) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
}

// The foreground and background colours chosen through their swatches.
inline void chooseColours(UiFixture& f, QRgb fore, QRgb back)
{
    f.prompts.queueColor(protocol::makeColorRef(qRed(fore), qGreen(fore), qBlue(fore)));
    emit f.find<ui::ColorSwatch>("foreSwatch")->clicked();
    f.prompts.queueColor(protocol::makeColorRef(qRed(back), qGreen(back), qBlue(back)));
    emit f.find<ui::ColorSwatch>("backSwatch")->clicked();
}

// On the text page: "添加字库" with `folder` chosen, giving `rows` rows.
inline void addLibraries(UiFixture& f, const QString& folder, int rows)
{
    f.find<QTabWidget>("tab")->setCurrentIndex(2);
    f.prompts.queueFolder(folder);
    f.click("addFontsButton");
    QCOMPARE(f.find<QAbstractItemView>("fontsList")->model()->rowCount(), rows);
}

// "擦除字库区", answered yes, until the module has said it is done.
inline void eraseLibraries(UiFixture& f)
{
    f.prompts.queueAnswer(core::Answer::Yes);
    f.click("eraseFontsButton");
    QVERIFY(waitFor([&] { return f.receiveLog().contains(QStringLiteral("Flash字库区已擦除！")); }));
}

// "啊" at 10,20 in 24 dots, foreground only, sent from the text page.
inline void sendTheTestGlyph(UiFixture& f)
{
    f.find<QTabWidget>("tab")->setCurrentIndex(2);
    f.find<QPlainTextEdit>("textEdit")->setPlainText(QStringLiteral("啊"));
    f.find<QLineEdit>("textXEdit")->setText(QStringLiteral("10"));
    f.find<QLineEdit>("textYEdit")->setText(QStringLiteral("20"));
    f.find<QComboBox>("sizeBox")->setCurrentIndex(3);  // "24*24国标字符"
    f.find<QCheckBox>("foreCheck")->setChecked(true);
    f.click("sendTextButton");
    f.clock.advance(100);  // the pause after the character spacing, before the text
}

// The glyph's square at 10,20 of `screen`: `colour` exactly where the glyph
// has its dots.
inline void verifyTheTestGlyph(const QImage& screen, QRgb colour)
{
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            QVERIFY2((screen.pixel(10 + x, 20 + y) == colour) == inTestGlyph(x, y),
                     qPrintable(QStringLiteral("glyph pixel %1,%2").arg(x).arg(y)));
}

}  // namespace testing
