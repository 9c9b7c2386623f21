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

#include <QVector>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ui {

class CGraphicsPage : public QWidget {
    Q_OBJECT
public:
    CGraphicsPage(UiContext& ctx, QWidget* parent = nullptr);

    static constexpr int kMaxRects = 19;   // 158 bytes in one frame
    static constexpr int kMaxPoints = 30;  // 126 bytes in one frame

    int m_nShapeMode = 0;  // 1 circle, 2 point, 3 line
    int m_nMultiMode = 0;  // 1 point set, 2 polyline
    // The listed points and rectangles, in the order added; the builders
    // write them into the frame when they are drawn.
    QVector<protocol::Pt> m_pointArgs;
    QVector<protocol::Rect> m_rectArgs;
    int m_nNextPoint = 0;  // number of the next point; m_nNextPoint - 1 are listed
    int m_nNextRect = 0;   // number of the next rectangle; m_nNextRect - 1 are listed
    QComboBox* m_comboRectMode;   // "背景色显示矩形" ... "背景色填充矩形"
    QComboBox* m_comboMultiMode;  // "背景色显示模式" / "前景色显示模式"
    QComboBox* m_comboShapeMode;  // "背景色显示模式" / "前景色显示模式"
    int m_nRectLeft = 0, m_nRectTop = 0, m_nRectRight = 0, m_nRectBottom = 0;
    int m_nRadius = 0;
    int m_nX1 = 0, m_nY1 = 0, m_nX2 = 0, m_nY2 = 0;
    int m_nPointX = 0, m_nPointY = 0;
    QString m_strPointList;  // "第%d点(%d,%d)\r\n" per point
    QString m_strRectList;   // "矩形%d(%d,%d;%d,%d)\r\n" per rectangle

    // Rectangles and clearing.
    void OnAddRectangle();
    void OnClearRectangles();
    void OnDrawRectangles();
    void OnClearScreen();
    // One shape per click.
    void OnRadioCircle();
    void OnRadioPoint();
    void OnRadioLine();
    void OnDrawShape();
    // Point sets and polylines.
    void OnRadioMultiPoint();
    void OnRadioPolyline();
    void OnAddPoint();
    void OnClearPoints();
    void OnDrawPoints();

    // Moves the values between the edits and the members, in the page's
    // fixed order. Reading stops at an edit that holds no whole number.
    bool ReadFields();
    void WriteFields();

private:
    void Build();
    void OnInitDialog();
    // Busy, port, palette: the first that fails shows its box.
    bool CheckLink();
    // Sends a built command, or says why the builder refused it.
    void Send(const protocol::Built& built);
    void ShowShapeFields(int mode);
    void Plain(const QString& text);
    void Warn(const QString& text);

    UiContext& ctx_;
    FieldExchange dx_;

    QLineEdit* editRectLeft_;
    QLineEdit* editRectTop_;
    QLineEdit* editRectRight_;
    QLineEdit* editRectBottom_;
    QPlainTextEdit* editRectList_;
    QLineEdit* editRadius_;
    QLineEdit* editX1_;
    QLineEdit* editY1_;
    QLineEdit* editX2_;
    QLineEdit* editY2_;
    QLineEdit* editPointX_;
    QLineEdit* editPointY_;
    QPlainTextEdit* editPointList_;
    QLabel* labelCentre_;
    QLabel* labelPoint_;
    QLabel* labelStart_;
    QLabel* labelRadius_;
    QLabel* labelEnd_;
    QRadioButton* radioCircle_;
    QRadioButton* radioPoint_;
    QRadioButton* radioLine_;
    QRadioButton* radioMultiPoint_;
    QRadioButton* radioPolyline_;
    QButtonGroup* shapeGroup_;
    QButtonGroup* multiGroup_;
};

}  // namespace ui
