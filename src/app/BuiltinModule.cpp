/*
 * Runs a simulated module in-process by pairing a device engine with a pseudo-terminal loop. The
 * factory opens the loop, takes the slave's path, hooks the device's wake to the loop and only
 * then starts it, so callers get a running module or null.
 */
#include "app/BuiltinModule.h"

#include "peer/LogCategories.h"
#include "peer/PtyLoop.h"

#include <QCoreApplication>

namespace app {

namespace {
void logNote(const QString& text)
{
    qCInfo(peer::lcLine).noquote() << "built-in module:" << text;
}
}  // namespace

BuiltinModule::BuiltinModule(const protocol::ModelInfo& model, int baud, peer::Pace pace)
    : m_device(model, baud, pace, logNote)
{
}

BuiltinModule::~BuiltinModule()
{
    // Also reached when open() failed in start(), so stop() must cope with a loop that never
    // started.
    if (m_loop)
        m_loop->stop();
}

std::unique_ptr<BuiltinModule> BuiltinModule::start(const protocol::ModelInfo& model, int baud, peer::Pace pace,
                                                    std::optional<core::Problem>* problem)
{
    std::unique_ptr<BuiltinModule> module(new BuiltinModule(model, baud, pace));
    module->m_loop = std::make_unique<peer::PtyLoop>(module->m_device, QString(), nullptr, logNote);
    QString error;
    // `problem` is written only on failure and must not be null then.
    if (!module->m_loop->open(&error)) {
        *problem = core::Problem{core::ProblemKind::PortFailed,
                                 QCoreApplication::translate("app::BuiltinModule", "无法启动内置虚拟模组"), error};
        return nullptr;
    }
    module->m_path = module->m_loop->slavePath();
    peer::PtyLoop* loop = module->m_loop.get();
    // The raw pointer suffices: m_loop keeps the loop until the module's destruction.
    module->m_device.setWake([loop] { loop->wake(); });
    loop->start();
    qCDebug(peer::lcLine).noquote() << "built-in module" << model.name << "at" << baud << "on" << module->m_path;
    return module;
}

QString BuiltinModule::name()
{
    return QCoreApplication::translate("app::BuiltinModule", "虚拟模组（内置）");
}

QString BuiltinModule::shortName()
{
    // The third argument lets translations differ from name(), whose source text is identical.
    return QCoreApplication::translate("app::BuiltinModule", "虚拟模组（内置）", "the closed port list");
}

}  // namespace app
