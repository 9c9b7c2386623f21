// The mirror of the module's screen beside the window: its pixels at 1:1,
// 2× or fitted to the pane, never smoothed; the touch marks fading over it;
// a tooltip on a hatched area; a button that saves the screen as PNG.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace app {
class Mirror;
}
namespace core {
class Prompts;
}

namespace ui {

class MirrorCanvas;

class MirrorView : public QWidget {
    Q_OBJECT
public:
    enum class Scale { Actual, Double, Fit };

    MirrorView(app::Mirror& mirror, core::Prompts& prompts, QWidget* parent = nullptr);

    Scale scale() const;
    void setScale(Scale scale);
    // The rectangle the screen is drawn into, in the canvas's coordinates.
    QRect screenRect() const;
    // The tooltip at a point of the canvas; empty where none is.
    QString toolTipAt(const QPoint& canvasPoint) const;

public slots:
    void saveImage();

signals:
    // The scale changed, and with it the least size the view asks for.
    void scaleChanged(ui::MirrorView::Scale scale);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    app::Mirror& m_mirror;
    core::Prompts& m_prompts;
    MirrorCanvas* m_canvas;
    QLabel* m_scaleLabel;
    QComboBox* m_scaleBox;
    QPushButton* m_saveButton;
};

}  // namespace ui
