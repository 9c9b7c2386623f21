// Start-up of the tool: builds the link, the report handling, the palette and
// the window, runs the window, and ends the program when it closes.
#pragma once

#include <QLocale>

namespace ui {

// The language of the tool's texts: Chinese.
QLocale toolLanguage();

// Qt's own texts (the colour, file and folder dialogs, the boxes' standard
// buttons) in `language`, from the translations Qt installs. Nothing for
// English, which they are written in. False when a translation is wanted
// but missing.
bool installQtTranslations(const QLocale& language);

class ToolApplication {
public:
    // Returns the program's exit status.
    int initInstance(int argc, char** argv);
};

}  // namespace ui
