// The modules the tool knows: the one table of their names, screen sizes and
// highest line rates, read by the window, panelsim and panelctl alike.
#pragma once

#include <QString>
#include <QStringList>

namespace protocol {

struct ModelInfo {
    const char* name;
    int code;  // its place in the window's model list (0 = none chosen)
    int width;
    int height;
    int maxBaud;
};

enum ModelCode : int { ModelNone = 0, ModelVK320A = 1, ModelVK480B = 2 };

inline constexpr ModelInfo kModels[] = {
    {"VK-320A", ModelVK320A, 320, 240, 115200},
    {"VK-480B", ModelVK480B, 480, 272, 115200},
};

const ModelInfo* modelForCode(int code);  // nullptr for ModelNone and unknown codes
const ModelInfo* modelByName(const QString& name);
QStringList modelNames();

}  // namespace protocol
