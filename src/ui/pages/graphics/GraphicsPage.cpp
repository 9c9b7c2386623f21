#include "ui/pages/graphics/GraphicsPage.h"

#include "app/Shapes.h"
#include "comm/LinkController.h"
#include "core/Prompts.h"
#include "ui/main/Form.h"
#include "ui/main/Translatable.h"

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

const QList<const char*> kColourModes{QT_TRANSLATE_NOOP("ui::GraphicsPage", "背景色显示模式"),
                                      QT_TRANSLATE_NOOP("ui::GraphicsPage", "前景色显示模式")};

// Selection 1 of a display-mode list draws in the foreground colour.
bool foreground(const QComboBox* modeList)
{
    return modeList->currentIndex() == 1;
}

// Shows the newest line of a list at the bottom of its edit.
void showEnd(QPlainTextEdit* list)
{
    list->moveCursor(QTextCursor::End);
    list->ensureCursorVisible();
}

}  // namespace

GraphicsPage::GraphicsPage(UiContext& ctx, QWidget* parent) : QWidget(parent), m_context(ctx), m_fields(ctx.prompts)
{
    // Plain boxes of this page name it as their owner.
    setObjectName(QStringLiteral("graphicsPage"));
    build();

    // The exchange order of the page.
    m_fields.number(m_rectLeftEdit, &m_rectLeft);
    m_fields.number(m_rectTopEdit, &m_rectTop);
    m_fields.number(m_rectRightEdit, &m_rectRight);
    m_fields.number(m_rectBottomEdit, &m_rectBottom);
    m_fields.number(m_radiusEdit, &m_radius);
    m_fields.number(m_x1Edit, &m_x1);
    m_fields.number(m_y1Edit, &m_y1);
    m_fields.number(m_x2Edit, &m_x2);
    m_fields.number(m_y2Edit, &m_y2);
    m_fields.number(m_pointXEdit, &m_pointX);
    m_fields.number(m_pointYEdit, &m_pointY);
    m_fields.text(m_pointListEdit, &m_pointList);
    m_fields.text(m_rectListEdit, &m_rectList);

    setInitialState();
}

void GraphicsPage::build()
{
    Form f(this);
    f.resize(371, 191);
    const auto centred = Qt::AlignHCenter;

    // Rectangles and clearing.
    f.group(QT_TR_NOOP("背景色清屏"), 0, 0, 116, 190);
    m_rectModeBox = f.combo("rectModeBox", QList<const char*>{QT_TR_NOOP("背景色显示矩形"), QT_TR_NOOP("前景色显示矩形"),
                                                  QT_TR_NOOP("前景色填充矩形"), QT_TR_NOOP("背景色填充矩形")},
                              21, 13, 80);
    // The English corners are wider than their Chinese: they start further left.
    QLabel* topLeft = f.label(QT_TR_NOOP("左上角："), 21, 35);
    setEnglishGeometry(topLeft, topLeft->geometry().translated(f.units().pixelsX(9) - topLeft->x(), 0));
    m_rectLeftEdit = f.edit("rectLeftEdit", 61, 33, 20, 14, centred);
    m_rectTopEdit = f.edit("rectTopEdit", 79, 33, 20, 14, centred);
    QLabel* bottomRight = f.label(QT_TR_NOOP("右下角："), 21, 51);
    setEnglishGeometry(bottomRight, bottomRight->geometry().translated(f.units().pixelsX(9) - bottomRight->x(), 0));
    m_rectRightEdit = f.edit("rectRightEdit", 61, 49, 20, 14, centred);
    m_rectBottomEdit = f.edit("rectBottomEdit", 79, 49, 20, 14, centred);
    QPushButton* addRect = f.button("addRectButton", QT_TR_NOOP("添加>>"), 20, 65, 37, 14);
    QPushButton* clearRects = f.button("clearRectsButton", QT_TR_NOOP("清空"), 62, 65, 38, 14);
    m_rectListEdit = f.multiEdit("rectListEdit", 7, 79, 106, 61);
    QPushButton* drawRects = f.button("drawRectsButton", QT_TR_NOOP("绘    制"), 25, 144, 70, 16);
    QPushButton* clearScreen = f.button("clearScreenButton", QT_TR_NOOP("全屏清屏"), 25, 166, 70, 18);

    // One shape per click. The three captions of the first row share one
    // place, and the radius edit lies over the place of the end point, so
    // each shape shows one row of fields.
    f.group(QT_TR_NOOP("基本图形"), 117, 0, 93, 190);
    f.label(QT_TR_NOOP("显示模式"), 125, 15);
    m_shapeModeBox = f.combo("shapeModeBox", kColourModes, 125, 30, 80);
    m_circleRadio = f.radio("circleRadio", QT_TR_NOOP("画圆"), 125, 50);
    m_pointRadio = f.radio("pointRadio", QT_TR_NOOP("画点"), 125, 70);
    m_lineRadio = f.radio("lineRadio", QT_TR_NOOP("画直线"), 125, 90);
    auto label = [&f](const char* name, const char* text, int x, int y) {
        QLabel* l = f.label(text, x, y);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_centreLabel = label("centreLabel", QT_TR_NOOP("圆心坐标"), 125, 120);
    m_pointLabel = label("pointLabel", QT_TR_NOOP("点坐标"), 125, 120);
    m_startLabel = label("startLabel", QT_TR_NOOP("起点坐标"), 125, 120);
    m_x1Edit = f.edit("x1Edit", 165, 117, 20, 14, centred);
    m_y1Edit = f.edit("y1Edit", 183, 117, 20, 14, centred);
    m_radiusLabel = label("radiusLabel", QT_TR_NOOP("半径"), 140, 141);
    m_endLabel = label("endLabel", QT_TR_NOOP("终点坐标"), 125, 141);
    m_x2Edit = f.edit("x2Edit", 165, 140, 20, 14, centred);
    m_y2Edit = f.edit("y2Edit", 183, 140, 20, 14, centred);
    m_radiusEdit = f.edit("radiusEdit", 175, 140, 20, 14, centred);
    QPushButton* drawShape = f.button("drawShapeButton", QT_TR_NOOP("绘    制"), 129, 158, 70, 20);

    // Point sets and polylines.
    f.group(QT_TR_NOOP("多边形/线段"), 215, 0, 155, 190);
    f.label(QT_TR_NOOP("显示模式"), 240, 15);
    m_multiModeBox = f.combo("multiModeBox", kColourModes, 255, 30, 85);
    m_multiPointRadio = f.radio("multiPointRadio", QT_TR_NOOP("画多点"), 240, 55);
    m_polylineRadio = f.radio("polylineRadio", QT_TR_NOOP("画多线段"), 240, 75);
    // Five lines of the font: 40 units cut the last one short.
    QLabel* hint = f.label(QT_TR_NOOP("提示：若要画封闭的多边形,使第一个点和最后一个点坐标相同即可。"), 300, 53, 58, 43);
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setWordWrap(true);
    f.label(QT_TR_NOOP("添加坐标"), 230, 100);
    m_pointXEdit = f.edit("pointXEdit", 229, 111, 20, 14);
    m_pointYEdit = f.edit("pointYEdit", 247, 111, 20, 14);
    QPushButton* addPoint = f.button("addPointButton", QT_TR_NOOP("添加>>"), 225, 130, 45, 14);
    QPushButton* clearPoints = f.button("clearPointsButton", QT_TR_NOOP("清空"), 225, 150, 45, 14);
    QPushButton* drawPoints = f.button("drawPointsButton", QT_TR_NOOP("绘制"), 225, 170, 45, 14);
    m_pointListEdit = f.multiEdit("pointListEdit", 280, 100, 80, 85);
    // One entry per line: a long entry scrolls sideways rather than breaking
    // after "矩形" or "第".
    m_rectListEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pointListEdit->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Two groups of radio buttons on one page.
    m_shapeGroup = new QButtonGroup(this);
    m_shapeGroup->addButton(m_circleRadio);
    m_shapeGroup->addButton(m_pointRadio);
    m_shapeGroup->addButton(m_lineRadio);
    m_multiGroup = new QButtonGroup(this);
    m_multiGroup->addButton(m_multiPointRadio);
    m_multiGroup->addButton(m_polylineRadio);

    connect(addRect, &QPushButton::clicked, this, &GraphicsPage::onAddRectangle);
    connect(clearRects, &QPushButton::clicked, this, &GraphicsPage::onClearRectangles);
    connect(drawRects, &QPushButton::clicked, this, &GraphicsPage::onDrawRectangles);
    connect(clearScreen, &QPushButton::clicked, this, &GraphicsPage::onClearScreen);
    connect(m_circleRadio, &QRadioButton::clicked, this, &GraphicsPage::onRadioCircle);
    connect(m_pointRadio, &QRadioButton::clicked, this, &GraphicsPage::onRadioPoint);
    connect(m_lineRadio, &QRadioButton::clicked, this, &GraphicsPage::onRadioLine);
    connect(drawShape, &QPushButton::clicked, this, &GraphicsPage::onDrawShape);
    connect(m_multiPointRadio, &QRadioButton::clicked, this, &GraphicsPage::onRadioMultiPoint);
    connect(m_polylineRadio, &QRadioButton::clicked, this, &GraphicsPage::onRadioPolyline);
    connect(addPoint, &QPushButton::clicked, this, &GraphicsPage::onAddPoint);
    connect(clearPoints, &QPushButton::clicked, this, &GraphicsPage::onClearPoints);
    connect(drawPoints, &QPushButton::clicked, this, &GraphicsPage::onDrawPoints);
}

void GraphicsPage::setInitialState()
{
    writeFields();  // every coordinate edit shows 0, both lists are empty
    m_shapeModeBox->setCurrentIndex(0);
    m_rectModeBox->setCurrentIndex(0);
    onRadioCircle();
    m_multiModeBox->setCurrentIndex(0);
    m_multiPointRadio->setChecked(true);
    m_shapeMode = 1;
    m_multiMode = 1;
    m_pointArgs.clear();
    m_nextPoint = 1;
    m_rectArgs.clear();
    m_nextRect = 1;
}

bool GraphicsPage::readFields()
{
    return m_fields.read();
}

void GraphicsPage::writeFields()
{
    m_fields.write();
}

void GraphicsPage::plain(const QString& text)
{
    m_context.prompts.message(core::BoxKind::Plain, this, text);
}

void GraphicsPage::warn(const QString& text)
{
    m_context.prompts.message(core::BoxKind::Warning, nullptr, text);
}

bool GraphicsPage::checkLink()
{
    const comm::LinkController& link = m_context.link;
    return core::showProblem(m_context.prompts, this,
                             core::firstProblem({link.idleProblem(), link.portProblem(), link.paletteProblem()}));
}

void GraphicsPage::send(const protocol::Built& built)
{
    core::showProblem(m_context.prompts, this, m_context.link.sendBuilt(built));
}

// ---- Rectangles and clearing ----

void GraphicsPage::onAddRectangle()
{
    if (m_nextRect >= app::kMaxRects + 1) {
        plain(app::listFullText());
        return;
    }
    if (!readFields())
        return;
    const protocol::Rect rect{m_rectLeft, m_rectTop, m_rectRight, m_rectBottom};
    if (const QString why = app::rectangleError(rect, m_context.link.screenSize()); !why.isEmpty()) {
        plain(why);
        return;
    }
    m_rectArgs.append(rect);
    m_rectList += tr("矩形%1(%2,%3;%4,%5)\r\n")
                         .arg(m_nextRect)
                         .arg(m_rectLeft)
                         .arg(m_rectTop)
                         .arg(m_rectRight)
                         .arg(m_rectBottom);
    m_nextRect += 1;
    writeFields();
    showEnd(m_rectListEdit);
}

void GraphicsPage::onClearRectangles()
{
    m_nextRect = 1;
    m_rectArgs.clear();
    m_rectList.clear();
    writeFields();
}

void GraphicsPage::onDrawRectangles()
{
    if (!checkLink())
        return;
    if (m_rectArgs.isEmpty()) {
        warn(tr("请至少输入一组坐标！"));
        return;
    }
    // The listed rectangles, whatever the edits show now.
    send(protocol::cmd::rectangles(protocol::rectOpForMode(m_rectModeBox->currentIndex()), m_rectArgs));
}

void GraphicsPage::onClearScreen()
{
    if (!checkLink())
        return;
    send(protocol::cmd::clearScreen());
}

// ---- One shape per click ----

void GraphicsPage::showShapeFields(int mode)
{
    const bool circle = mode == 1, point = mode == 2, line = mode == 3;
    m_centreLabel->setVisible(circle);
    m_radiusLabel->setVisible(circle);
    m_radiusEdit->setVisible(circle);
    m_pointLabel->setVisible(point);
    m_startLabel->setVisible(line);
    m_endLabel->setVisible(line);
    m_x2Edit->setVisible(line);
    m_y2Edit->setVisible(line);
    m_x1Edit->setVisible(true);
    m_y1Edit->setVisible(true);
}

// The values stay as they are: the centre of a circle becomes the point or
// the start of a line when the shape changes.
void GraphicsPage::onRadioCircle()
{
    m_shapeMode = 1;
    m_circleRadio->setChecked(true);
    showShapeFields(1);
}

void GraphicsPage::onRadioPoint()
{
    m_shapeMode = 2;
    m_pointRadio->setChecked(true);
    showShapeFields(2);
}

void GraphicsPage::onRadioLine()
{
    m_shapeMode = 3;
    m_lineRadio->setChecked(true);
    showShapeFields(3);
}

void GraphicsPage::onDrawShape()
{
    if (!checkLink())
        return;
    if (m_shapeMode < 1 || m_shapeMode > 3)
        return;
    if (!readFields())
        return;
    const QSize screen = m_context.link.screenSize();
    const bool fore = foreground(m_shapeModeBox);

    if (m_shapeMode == 1) {
        if (const QString why = app::circleError(m_x1, m_y1, m_radius, screen); !why.isEmpty()) {
            warn(why);
            return;
        }
        send(protocol::cmd::circle(fore, m_x1, m_y1, m_radius));
    } else if (m_shapeMode == 2) {
        if (const QString why = app::pointError(m_x1, m_y1, screen); !why.isEmpty()) {
            warn(why);
            return;
        }
        send(protocol::cmd::point(fore, m_x1, m_y1));
    } else {
        // The ends may lie in any order.
        QString why = app::pointError(m_x1, m_y1, screen);
        if (why.isEmpty())
            why = app::pointError(m_x2, m_y2, screen);
        if (!why.isEmpty()) {
            warn(why);
            return;
        }
        send(protocol::cmd::Line(fore, m_x1, m_y1, m_x2, m_y2));
    }
}

// ---- Point sets and polylines ----

// Both modes share one list of points.
void GraphicsPage::onRadioMultiPoint()
{
    m_multiMode = 1;
}

void GraphicsPage::onRadioPolyline()
{
    m_multiMode = 2;
}

void GraphicsPage::onAddPoint()
{
    if (m_nextPoint >= app::kMaxPoints + 1) {
        plain(app::listFullText());
        return;
    }
    if (!readFields())
        return;
    if (const QString why = app::listedPointError(m_pointX, m_pointY, m_context.link.screenSize()); !why.isEmpty()) {
        plain(why);
        return;
    }
    m_pointArgs.append(protocol::Pt{m_pointX, m_pointY});
    m_pointList += tr("第%1点(%2,%3)\r\n").arg(m_nextPoint).arg(m_pointX).arg(m_pointY);
    m_nextPoint += 1;
    writeFields();
    showEnd(m_pointListEdit);
}

void GraphicsPage::onClearPoints()
{
    m_pointList.clear();
    m_nextPoint = 1;
    m_pointArgs.clear();
    writeFields();
}

void GraphicsPage::onDrawPoints()
{
    if (!checkLink())
        return;
    const bool fore = foreground(m_multiModeBox);
    // The points listed with "添加>>"; the edits are not read here.
    if (m_multiMode == 1) {
        if (m_pointArgs.isEmpty()) {
            warn(tr("请至少输入一个点坐标！"));
            return;
        }
        send(protocol::cmd::pointSet(fore, m_pointArgs));
    } else if (m_multiMode == 2) {
        if (m_pointArgs.size() < 2) {
            warn(tr("请至少输入2个点坐标！"));
            return;
        }
        send(protocol::cmd::polyline(fore, m_pointArgs));
    }
}

}  // namespace ui
