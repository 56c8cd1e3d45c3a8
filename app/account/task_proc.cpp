#include "app/account/task_proc.h"

#include <boost/serialization/singleton.hpp>

CTaskProc::CTaskProc() : m_worker(*this) {}

CTaskProc::~CTaskProc() { Stop(); }

CTaskProc& CTaskProc::Instance() { return boost::serialization::singleton<CTaskProc>::get_mutable_instance(); }

bool CTaskProc::Start()
{
    m_abort = false;
    return m_worker.start();
}

bool CTaskProc::AddTask(const std::shared_ptr<CTaskBase>& task)
{
    return task && m_queue.push(task);
}

void CTaskProc::RunOne()
{
    std::shared_ptr<CTaskBase> task;
    if (m_queue.pop(task))
        task->Run(m_abort);
}

void CTaskProc::Stop()
{
    m_queue.clear();
    m_abort = true;
    m_worker.stop();
    // A task queued after the clear but before the worker ended would run on the next start;
    // drop it too, so a stop leaves nothing behind.
    m_queue.clear();
    m_abort = false;
}
