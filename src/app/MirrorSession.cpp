/*
 * Keeps a record and a mirror in step with one link: bytes handed over go into both, bytes
 * received go to the mirror alone. A changed model or another opened port ends in restart(), which
 * swaps the mirror, empties the record and then emits restarted(). The mirror is null for a model
 * code that modelForCode() does not know.
 */
#include "app/MirrorSession.h"

#include "app/Mirror.h"
#include "comm/LinkController.h"

namespace app {

MirrorSession::MirrorSession(comm::LinkController& link, core::Clock& clock, QObject* parent)
    : QObject(parent), m_link(link), m_clock(clock), m_model(link.model())
{
    if (m_link.isPortOpen())
        m_port = portKey();
    if (const protocol::ModelInfo* model = protocol::modelForCode(m_model))
        m_mirror = std::make_unique<Mirror>(*model, m_link.baud(), m_clock);

    // Queued: the link tells a write with its lock held, on the writer's thread.
    connect(&m_link, &comm::LinkController::handedOver, this, [this](const QByteArray& bytes, const QDateTime& at) {
        m_record.add(bytes, at);
        if (m_mirror)
            m_mirror->feed(bytes);
    }, Qt::QueuedConnection);
    const comm::SerialLink& serial = m_link.serialLink();
    connect(&serial, &comm::SerialLink::byteReceived, this, [this](quint8 byte) {
        if (m_mirror)
            m_mirror->received(QByteArray(1, char(byte)));
    });
    connect(&m_link, &comm::LinkController::modelChanged, this, [this] {
        if (m_link.model() != m_model)
            restart();
    });
    connect(&m_link, &comm::LinkController::portStateChanged, this, [this] {
        // Closing leaves m_port as it was, so opening the same port again goes on with the same
        // mirror and record.
        if (!m_link.isPortOpen())
            return;
        const QString port = portKey();
        // The first opening goes on with what was made for the model.
        if (!m_port.isEmpty() && port != m_port)
            restart();
        m_port = port;
    });
}

MirrorSession::~MirrorSession() = default;

QString MirrorSession::portKey() const
{
    // Listed ports share one number, so their path tells them apart; number 3 gives COM3.
    return m_link.port() == comm::kListedPort ? m_link.listedPath() : QStringLiteral("COM%1").arg(m_link.port());
}

void MirrorSession::restart()
{
    m_model = m_link.model();
    // The move leaves m_mirror null, and it stays null when the new model is unknown.
    std::unique_ptr<Mirror> old = std::move(m_mirror);
    if (const protocol::ModelInfo* model = protocol::modelForCode(m_model))
        m_mirror = std::make_unique<Mirror>(*model, m_link.baud(), m_clock);
    m_record.clear();
    emit restarted();
}

}  // namespace app
