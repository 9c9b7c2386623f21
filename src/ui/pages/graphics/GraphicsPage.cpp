#include "ui/pages/graphics/GraphicsPage.h"

#include "comm/LinkController.h"
#include "core/Prompts.h"
#include "ui/main/Form.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

namespace ui {

namespace {

const QStringList kColourModes{QStringLiteral("背景色显示模式"), QStringLiteral("前景色显示模式")};

// Selection 1 of a display-mode list draws in the foreground colour.
bool Foreground(const QComboBox* modeList)
{
    return modeList->currentIndex() == 1;
}

// Shows the newest line of a list at the bottom of its edit.
void ShowEnd(QPlainTextEdit* list)
{
    list->moveCursor(QTextCursor::End);
    list->ensureCursorVisible();
}

}  // namespace

CGraphicsPage::CGraphicsPage(UiContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx), dx_(ctx.prompts)
{
    // Plain boxes of this page name it as their owner.
    setObjectName(QStringLiteral("CGraphicsPage"));
    Build();

    // The exchange order of the page.
    dx_.Int(editRectLeft_, &m_nRectLeft);
    dx_.Int(editRectTop_, &m_nRectTop);
    dx_.Int(editRectRight_, &m_nRectRight);
    dx_.Int(editRectBottom_, &m_nRectBottom);
    dx_.Int(editRadius_, &m_nRadius);
    dx_.Int(editX1_, &m_nX1);
    dx_.Int(editY1_, &m_nY1);
    dx_.Int(editX2_, &m_nX2);
    dx_.Int(editY2_, &m_nY2);
    dx_.Int(editPointX_, &m_nPointX);
    dx_.Int(editPointY_, &m_nPointY);
    dx_.Text(editPointList_, &m_strPointList);
    dx_.Text(editRectList_, &m_strRectList);

    OnInitDialog();
}

void CGraphicsPage::Build()
{
    Form f(this);
    f.Resize(371, 191);
    const auto centred = Qt::AlignHCenter;

    // Rectangles and clearing.
    f.Group(QStringLiteral("背景色清屏"), 0, 0, 116, 190);
    m_comboRectMode = f.Combo("m_comboRectMode", {QStringLiteral("背景色显示矩形"), QStringLiteral("前景色显示矩形"),
                                                  QStringLiteral("前景色填充矩形"), QStringLiteral("背景色填充矩形")},
                              21, 13, 80);
    f.Label(QStringLiteral("左上角："), 21, 35);
    editRectLeft_ = f.Edit("m_nRectLeft", 61, 33, 20, 14, centred);
    editRectTop_ = f.Edit("m_nRectTop", 79, 33, 20, 14, centred);
    f.Label(QStringLiteral("右下角："), 21, 51);
    editRectRight_ = f.Edit("m_nRectRight", 61, 49, 20, 14, centred);
    editRectBottom_ = f.Edit("m_nRectBottom", 79, 49, 20, 14, centred);
    QPushButton* addRect = f.Button("btnAddRect", QStringLiteral("添加>>"), 20, 65, 37, 14);
    QPushButton* clearRects = f.Button("btnClearRects", QStringLiteral("清空"), 62, 65, 38, 14);
    editRectList_ = f.MultiEdit("m_strRectList", 7, 79, 106, 61);
    QPushButton* drawRects = f.Button("btnDrawRects", QStringLiteral("绘    制"), 25, 144, 70, 16);
    QPushButton* clearScreen = f.Button("btnClearScreen", QStringLiteral("全屏清屏"), 25, 166, 70, 18);

    // One shape per click. The three captions of the first row share one
    // place, and the radius edit lies over the place of the end point, so
    // each shape shows one row of fields.
    f.Group(QStringLiteral("基本图形"), 117, 0, 93, 190);
    f.Label(QStringLiteral("显示模式"), 125, 15);
    m_comboShapeMode = f.Combo("m_comboShapeMode", kColourModes, 125, 30, 80);
    radioCircle_ = f.Radio("radioCircle", QStringLiteral("画圆"), 125, 50);
    radioPoint_ = f.Radio("radioPoint", QStringLiteral("画点"), 125, 70);
    radioLine_ = f.Radio("radioLine", QStringLiteral("画直线"), 125, 90);
    auto label = [&f](const char* name, const QString& text, int x, int y) {
        QLabel* l = f.Label(text, x, y);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    labelCentre_ = label("labelCentre", QStringLiteral("圆心坐标"), 125, 120);
    labelPoint_ = label("labelPoint", QStringLiteral("点坐标"), 125, 120);
    labelStart_ = label("labelStart", QStringLiteral("起点坐标"), 125, 120);
    editX1_ = f.Edit("m_nX1", 165, 117, 20, 14, centred);
    editY1_ = f.Edit("m_nY1", 183, 117, 20, 14, centred);
    labelRadius_ = label("labelRadius", QStringLiteral("半径"), 140, 141);
    labelEnd_ = label("labelEnd", QStringLiteral("终点坐标"), 125, 141);
    editX2_ = f.Edit("m_nX2", 165, 140, 20, 14, centred);
    editY2_ = f.Edit("m_nY2", 183, 140, 20, 14, centred);
    editRadius_ = f.Edit("m_nRadius", 175, 140, 20, 14, centred);
    QPushButton* drawShape = f.Button("btnDrawShape", QStringLiteral("绘    制"), 129, 158, 70, 20);

    // Point sets and polylines.
    f.Group(QStringLiteral("多边形/线段"), 215, 0, 155, 190);
    f.Label(QStringLiteral("显示模式"), 240, 15);
    m_comboMultiMode = f.Combo("m_comboMultiMode", kColourModes, 255, 30, 85);
    radioMultiPoint_ = f.Radio("radioMultiPoint", QStringLiteral("画多点"), 240, 55);
    radioPolyline_ = f.Radio("radioPolyline", QStringLiteral("画多线段"), 240, 75);
    QLabel* hint = f.Label(QStringLiteral("提示：若要画封闭的多边形,使第一个点和最后一个点坐标相同即可。"), 300, 53, 58, 40);
    hint->setObjectName(QStringLiteral("labelHint"));
    hint->setWordWrap(true);
    f.Label(QStringLiteral("添加坐标"), 230, 100);
    editPointX_ = f.Edit("m_nPointX", 229, 111, 20, 14);
    editPointY_ = f.Edit("m_nPointY", 247, 111, 20, 14);
    QPushButton* addPoint = f.Button("btnAddPoint", QStringLiteral("添加>>"), 225, 130, 45, 14);
    QPushButton* clearPoints = f.Button("btnClearPoints", QStringLiteral("清空"), 225, 150, 45, 14);
    QPushButton* drawPoints = f.Button("btnDrawPoints", QStringLiteral("绘制"), 225, 170, 45, 14);
    editPointList_ = f.MultiEdit("m_strPointList", 280, 100, 80, 85);
    // One entry per line: a long entry scrolls sideways rather than breaking
    // after "矩形" or "第".
    editRectList_->setLineWrapMode(QPlainTextEdit::NoWrap);
    editPointList_->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Two groups of radio buttons on one page.
    shapeGroup_ = new QButtonGroup(this);
    shapeGroup_->addButton(radioCircle_);
    shapeGroup_->addButton(radioPoint_);
    shapeGroup_->addButton(radioLine_);
    multiGroup_ = new QButtonGroup(this);
    multiGroup_->addButton(radioMultiPoint_);
    multiGroup_->addButton(radioPolyline_);

    connect(addRect, &QPushButton::clicked, this, &CGraphicsPage::OnAddRectangle);
    connect(clearRects, &QPushButton::clicked, this, &CGraphicsPage::OnClearRectangles);
    connect(drawRects, &QPushButton::clicked, this, &CGraphicsPage::OnDrawRectangles);
    connect(clearScreen, &QPushButton::clicked, this, &CGraphicsPage::OnClearScreen);
    connect(radioCircle_, &QRadioButton::clicked, this, &CGraphicsPage::OnRadioCircle);
    connect(radioPoint_, &QRadioButton::clicked, this, &CGraphicsPage::OnRadioPoint);
    connect(radioLine_, &QRadioButton::clicked, this, &CGraphicsPage::OnRadioLine);
    connect(drawShape, &QPushButton::clicked, this, &CGraphicsPage::OnDrawShape);
    connect(radioMultiPoint_, &QRadioButton::clicked, this, &CGraphicsPage::OnRadioMultiPoint);
    connect(radioPolyline_, &QRadioButton::clicked, this, &CGraphicsPage::OnRadioPolyline);
    connect(addPoint, &QPushButton::clicked, this, &CGraphicsPage::OnAddPoint);
    connect(clearPoints, &QPushButton::clicked, this, &CGraphicsPage::OnClearPoints);
    connect(drawPoints, &QPushButton::clicked, this, &CGraphicsPage::OnDrawPoints);
}

void CGraphicsPage::OnInitDialog()
{
    WriteFields();  // every coordinate edit shows 0, both lists are empty
    m_comboShapeMode->setCurrentIndex(0);
    m_comboRectMode->setCurrentIndex(0);
    OnRadioCircle();
    m_comboMultiMode->setCurrentIndex(0);
    radioMultiPoint_->setChecked(true);
    m_nShapeMode = 1;
    m_nMultiMode = 1;
    m_pointArgs.clear();
    m_nNextPoint = 1;
    m_rectArgs.clear();
    m_nNextRect = 1;
}

bool CGraphicsPage::ReadFields()
{
    return dx_.Read();
}

void CGraphicsPage::WriteFields()
{
    dx_.Write();
}

void CGraphicsPage::Plain(const QString& text)
{
    ctx_.prompts.Message(core::BoxKind::Plain, this, text);
}

void CGraphicsPage::Warn(const QString& text)
{
    ctx_.prompts.Message(core::BoxKind::Warning, nullptr, text);
}

bool CGraphicsPage::CheckLink()
{
    return ctx_.link.CheckIdle(this) && ctx_.link.CheckPortOpen() && ctx_.link.CheckPaletteSet();
}

void CGraphicsPage::Send(const protocol::Built& built)
{
    ctx_.link.SendBuilt(built);
}

// ---- Rectangles and clearing ----

void CGraphicsPage::OnAddRectangle()
{
    if (m_nNextRect >= kMaxRects + 1) {
        Plain(QStringLiteral("超出最大指令长度！"));
        return;
    }
    if (!ReadFields())
        return;
    const int w = ctx_.link.m_nScreenWidth;
    const int h = ctx_.link.m_nScreenHeight;
    // Corners in order and inside the screen; a value equal to the screen's
    // size passes. Below 0 is off the screen too (and would not fit the
    // frame's unsigned field).
    const bool inside = m_nRectLeft >= 0 && m_nRectTop >= 0 && m_nRectLeft <= w && m_nRectTop <= h
                        && m_nRectRight <= w && m_nRectBottom <= h && m_nRectLeft <= m_nRectRight
                        && m_nRectTop <= m_nRectBottom;
    if (!inside) {
        Plain(QStringLiteral("坐标有误！"));
        return;
    }
    m_rectArgs.append(protocol::Rect{m_nRectLeft, m_nRectTop, m_nRectRight, m_nRectBottom});
    m_strRectList += QStringLiteral("矩形%1(%2,%3;%4,%5)\r\n")
                         .arg(m_nNextRect)
                         .arg(m_nRectLeft)
                         .arg(m_nRectTop)
                         .arg(m_nRectRight)
                         .arg(m_nRectBottom);
    m_nNextRect += 1;
    WriteFields();
    ShowEnd(editRectList_);
}

void CGraphicsPage::OnClearRectangles()
{
    m_nNextRect = 1;
    m_rectArgs.clear();
    m_strRectList.clear();
    WriteFields();
}

void CGraphicsPage::OnDrawRectangles()
{
    if (!CheckLink())
        return;
    if (m_rectArgs.isEmpty()) {
        Warn(QStringLiteral("请至少输入一组坐标！"));
        return;
    }
    // The listed rectangles, whatever the edits show now.
    Send(protocol::cmd::Rectangles(protocol::RectOpForMode(m_comboRectMode->currentIndex()), m_rectArgs));
}

void CGraphicsPage::OnClearScreen()
{
    if (!CheckLink())
        return;
    Send(protocol::cmd::ClearScreen());
}

// ---- One shape per click ----

void CGraphicsPage::ShowShapeFields(int mode)
{
    const bool circle = mode == 1, point = mode == 2, line = mode == 3;
    labelCentre_->setVisible(circle);
    labelRadius_->setVisible(circle);
    editRadius_->setVisible(circle);
    labelPoint_->setVisible(point);
    labelStart_->setVisible(line);
    labelEnd_->setVisible(line);
    editX2_->setVisible(line);
    editY2_->setVisible(line);
    editX1_->setVisible(true);
    editY1_->setVisible(true);
}

// The values stay as they are: the centre of a circle becomes the point or
// the start of a line when the shape changes.
void CGraphicsPage::OnRadioCircle()
{
    m_nShapeMode = 1;
    radioCircle_->setChecked(true);
    ShowShapeFields(1);
}

void CGraphicsPage::OnRadioPoint()
{
    m_nShapeMode = 2;
    radioPoint_->setChecked(true);
    ShowShapeFields(2);
}

void CGraphicsPage::OnRadioLine()
{
    m_nShapeMode = 3;
    radioLine_->setChecked(true);
    ShowShapeFields(3);
}

void CGraphicsPage::OnDrawShape()
{
    if (!CheckLink())
        return;
    if (m_nShapeMode < 1 || m_nShapeMode > 3)
        return;
    if (!ReadFields())
        return;
    const int w = ctx_.link.m_nScreenWidth;
    const int h = ctx_.link.m_nScreenHeight;
    const bool fore = Foreground(m_comboShapeMode);
    auto onScreen = [w, h](int x, int y) { return x >= 0 && y >= 0 && x <= w && y <= h; };

    if (m_nShapeMode == 1) {
        const int x = m_nX1, y = m_nY1, r = m_nRadius;
        if (!onScreen(x, y)) {
            Warn(QStringLiteral("圆心坐标有误！"));
            return;
        }
        if (r < 0) {
            Warn(QStringLiteral("半径有误！"));
            return;
        }
        // The whole circle stays on the screen; this also keeps the radius
        // within its one byte on every model.
        if (r > w - x || r > h - y || r > x || r > y) {
            Warn(QStringLiteral("超出显示区域！"));
            return;
        }
        Send(protocol::cmd::Circle(fore, x, y, r));
    } else if (m_nShapeMode == 2) {
        if (!onScreen(m_nX1, m_nY1)) {
            Warn(QStringLiteral("超出显示区域！"));
            return;
        }
        Send(protocol::cmd::Point(fore, m_nX1, m_nY1));
    } else {
        // The ends may lie in any order.
        if (!onScreen(m_nX1, m_nY1) || !onScreen(m_nX2, m_nY2)) {
            Warn(QStringLiteral("超出显示区域！"));
            return;
        }
        Send(protocol::cmd::Line(fore, m_nX1, m_nY1, m_nX2, m_nY2));
    }
}

// ---- Point sets and polylines ----

// Both modes share one list of points.
void CGraphicsPage::OnRadioMultiPoint()
{
    m_nMultiMode = 1;
}

void CGraphicsPage::OnRadioPolyline()
{
    m_nMultiMode = 2;
}

void CGraphicsPage::OnAddPoint()
{
    if (m_nNextPoint >= kMaxPoints + 1) {
        Plain(QStringLiteral("超出最大指令长度！"));
        return;
    }
    if (!ReadFields())
        return;
    const int w = ctx_.link.m_nScreenWidth;
    const int h = ctx_.link.m_nScreenHeight;
    if (m_nPointX < 0 || m_nPointY < 0 || m_nPointX > w || m_nPointY > h) {
        Plain(QStringLiteral("坐标值超出显示区域！"));
        return;
    }
    m_pointArgs.append(protocol::Pt{m_nPointX, m_nPointY});
    m_strPointList += QStringLiteral("第%1点(%2,%3)\r\n").arg(m_nNextPoint).arg(m_nPointX).arg(m_nPointY);
    m_nNextPoint += 1;
    WriteFields();
    ShowEnd(editPointList_);
}

void CGraphicsPage::OnClearPoints()
{
    m_strPointList.clear();
    m_nNextPoint = 1;
    m_pointArgs.clear();
    WriteFields();
}

void CGraphicsPage::OnDrawPoints()
{
    if (!CheckLink())
        return;
    const bool fore = Foreground(m_comboMultiMode);
    // The points listed with "添加>>"; the edits are not read here.
    if (m_nMultiMode == 1) {
        if (m_pointArgs.isEmpty()) {
            Warn(QStringLiteral("请至少输入一个点坐标！"));
            return;
        }
        Send(protocol::cmd::PointSet(fore, m_pointArgs));
    } else if (m_nMultiMode == 2) {
        if (m_pointArgs.size() < 2) {
            Warn(QStringLiteral("请至少输入2个点坐标！"));
            return;
        }
        Send(protocol::cmd::Polyline(fore, m_pointArgs));
    }
}

}  // namespace ui
