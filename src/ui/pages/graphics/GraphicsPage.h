// The graphics page of the tool's window, first tab "图形操作": three groups
// side by side.
//   "背景色清屏"   collect up to 19 rectangles, draw them all in one command in
//                 one of four modes; clear the whole screen.
//   "基本图形"     one circle, point or line per click.
//   "多边形/线段"  collect up to 30 points, draw them as a point set or as a
//                 polyline through them in their order.
// Nothing here waits for the module: each button checks the link, builds one
// command with the protocol builders and hands it to the send path.
#pragma once

#include "protocol/Frames.h"
#include "ui/main/FieldExchange.h"
#include "ui/main/UiContext.h"
#include "ui/pages/graphics/EntryListModel.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {
class Settings;
}

namespace ui {

class RowListView;

class GraphicsPage : public QWidget {
    Q_OBJECT
public:
    GraphicsPage(UiContext& ctx, QWidget* parent = nullptr);

    // The page's remembered choices: the colour mode of each drawing.
    void saveSettings(app::Settings& settings) const;
    void restoreSettings(const app::Settings& settings);

    // Rectangles and clearing.
    void onAddRectangle();
    void onClearRectangles();
    void onDrawRectangles();
    void onClearScreen();
    // One shape per click.
    void onRadioCircle();
    void onRadioPoint();
    void onRadioLine();
    void onDrawShape();
    // Point sets and polylines.
    void onRadioMultiPoint();
    void onRadioPolyline();
    void onAddPoint();
    void onClearPoints();
    void onDrawPoints();

    // Moves the values between the edits and the members, in the page's
    // fixed order. Reading stops at an edit that holds no whole number.
    bool readFields();
    void writeFields();

protected:
    void changeEvent(QEvent* e) override;

private:
    void build();
    // Each list at least as wide as a usual entry in the language shown.
    void fitListsToEntries();
    // What the lists show for entry `number`, counted from 1.
    static QString rectangleRow(int number, const protocol::Rect& r);
    static QString pointRow(int number, const protocol::Pt& p);
    void setInitialState();
    // Busy, port, palette: the first that fails shows its box.
    bool checkLink();
    // Sends a built command, or says why the builder refused it.
    void send(const protocol::Built& built);
    void showShapeFields(int mode);
    void plain(const QString& text);
    void warn(const QString& text);

    UiContext& m_context;
    FieldExchange m_fields;

    QLineEdit* m_rectLeftEdit;
    QLineEdit* m_rectTopEdit;
    QLineEdit* m_rectRightEdit;
    QLineEdit* m_rectBottomEdit;
    RowListView* m_rectList;
    QLineEdit* m_radiusEdit;
    QLineEdit* m_x1Edit;
    QLineEdit* m_y1Edit;
    QLineEdit* m_x2Edit;
    QLineEdit* m_y2Edit;
    QLineEdit* m_pointXEdit;
    QLineEdit* m_pointYEdit;
    RowListView* m_pointList;
    QLabel* m_centreLabel;
    QLabel* m_pointLabel;
    QLabel* m_startLabel;
    QLabel* m_radiusLabel;
    QLabel* m_endLabel;
    QRadioButton* m_circleRadio;
    QRadioButton* m_pointRadio;
    QRadioButton* m_lineRadio;
    QRadioButton* m_multiPointRadio;
    QRadioButton* m_polylineRadio;
    QButtonGroup* m_shapeGroup;
    QButtonGroup* m_multiGroup;

    int m_shapeMode = 0;  // 1 circle, 2 point, 3 line
    int m_multiMode = 0;  // 1 point set, 2 polyline
    // The listed points and rectangles, in the order added: what the lists
    // show is what is drawn.
    EntryListModel<protocol::Pt>* m_points;
    EntryListModel<protocol::Rect>* m_rects;
    // The colour mode boxes, in the order of their remembered keys.
    std::array<QComboBox*, 3> modeBoxes() const;
    QComboBox* m_rectModeBox;   // "背景色显示矩形" ... "背景色填充矩形"
    QComboBox* m_multiModeBox;  // "背景色显示模式" / "前景色显示模式"
    QComboBox* m_shapeModeBox;  // "背景色显示模式" / "前景色显示模式"
    int m_rectLeft = 0, m_rectTop = 0, m_rectRight = 0, m_rectBottom = 0;
    int m_radius = 0;
    int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    int m_pointX = 0, m_pointY = 0;
};

}  // namespace ui
