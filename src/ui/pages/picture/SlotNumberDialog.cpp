/*
 * Asks for a new slot number and closes with OK only once the number can be read and the caller's
 * refusal function has nothing against it. The constructor shows the current slot through a field
 * exchange bound to m_slot; accept reads it back the same way, so after acceptance m_slot holds
 * the new number. The size is fixed to the texts and worked out again when the language changes.
 */
#include "ui/pages/picture/SlotNumberDialog.h"

#include "core/Prompts.h"
#include "ui/main/DialogUnits.h"
#include "ui/main/FieldExchange.h"
#include "ui/main/Translatable.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {
// What a title bar keeps beside its text: the window's icon, its buttons
// (close, and on some desktops minimise and maximise) and their margins.
constexpr int kTitleBarChrome = 140;
}  // namespace

SlotNumberDialog::SlotNumberDialog(core::Prompts& prompts, int current, std::function<QString(int)> refusal,
                                   QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_refusal(std::move(refusal)), m_slot(current),
      m_fields(std::make_unique<FieldExchange>(prompts))
{
    setObjectName(QStringLiteral("slotNumberDialog"));
    const char* context = metaObject()->className();
    setSourceText(this, context, QT_TR_NOOP("修改选中文件的存放位号"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font = dialogFont();
    font.setPointSize(10);  // this dialog's template asks for a 10-point font
    setFont(font);

    auto* label = new QLabel(this);
    setSourceText(label, context, QT_TR_NOOP("请输入新位号："));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("slotEdit"));
    m_edit->setAlignment(Qt::AlignHCenter);
    // Room for six digits and 16 pixels around them, measured in the dialog's own font, which is
    // why the font is set first.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    label->setBuddy(m_edit);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_edit, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("okButton"));
    setSourceText(ok, context, QT_TR_NOOP("确定"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    setSourceText(cancel, context, QT_TR_NOOP("取消"));
    // Leads OK and the Enter key to this class's accept, where the checks are.
    connect(buttons, &QDialogButtonBox::accepted, this, &SlotNumberDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SlotNumberDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch();
    layout->addWidget(buttons);

    // Binding comes before writing, and writing before selecting, so the current number stands
    // selected and typing replaces it. The size is taken last, from the finished contents.
    m_fields->number(m_edit, &m_slot);
    m_fields->write();
    m_edit->selectAll();
    fitSize();
}

// Defined here, where FieldExchange is a complete type, as unique_ptr needs to delete it.
SlotNumberDialog::~SlotNumberDialog() = default;

// A title of 260 pixels needs 400 with the chrome, so contents 200 wide still give a dialog 400
// wide. The layout is activated first so that the hint reflects the present texts.
void SlotNumberDialog::fitSize()
{
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setBold(true);
    const int titleWidth = QFontMetrics(title).horizontalAdvance(windowTitle()) + kTitleBarChrome;
    layout()->activate();
    const QSize contents = sizeHint();
    setFixedSize(qMax(contents.width(), titleWidth), contents.height());
}

void SlotNumberDialog::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange) {
        // Texts first, then the size, which depends on them.
        retranslate(this);
        fitSize();
    }
    QDialog::changeEvent(e);
}

// Returning without the base call keeps the dialog open. A missing refusal function, or an empty
// text from it, lets the number through; otherwise the number is selected for retyping.
void SlotNumberDialog::accept()
{
    if (!m_fields->read())
        return;
    if (const QString refused = m_refusal ? m_refusal(m_slot) : QString(); !refused.isEmpty()) {
        m_prompts.message(core::BoxKind::Warning, nullptr, refused);
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    QDialog::accept();
}

}  // namespace ui
