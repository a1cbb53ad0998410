#include "core/history.h"

#include "core/swatch.h"

#include <QUndoCommand>

#include <utility>
#include <vector>

namespace velmora {

// One step: the difference its change made. The change has been done when the step is pushed, so
// the first redo, which the stack runs on a push, does nothing.
class DrawingHistory::Step : public QUndoCommand
{
public:
    Step(DrawingHistory &history, const QString &name, DrawingDiff diff, bool done)
        : QUndoCommand(name), m_history(history), m_diff(std::move(diff)), m_done(done)
    {
        m_history.m_bytes += m_diff.bytes();
    }
    ~Step() override { m_history.m_bytes -= m_diff.bytes(); }

    void undo() override { m_history.apply(m_diff); }
    void redo() override
    {
        if (!std::exchange(m_done, false))
            m_history.apply(m_diff);
    }

    DrawingDiff takeDiff()
    {
        m_history.m_bytes -= m_diff.bytes();
        DrawingDiff diff = std::move(m_diff);
        m_diff = DrawingDiff();
        m_history.m_bytes += m_diff.bytes();
        return diff;
    }

private:
    DrawingHistory &m_history;
    DrawingDiff m_diff;
    bool m_done;
};

DrawingHistory::DrawingHistory(Surface &surface, const DrawSettings &settings, std::size_t budgetBytes)
    : m_surface(surface), m_settings(settings), m_budget(budgetBytes)
{
    absorb();
}

DrawingHistory::~DrawingHistory()
{
    m_stack.clear(); // the steps count themselves off here while the count is still there
}

bool DrawingHistory::recordStep(const QString &name)
{
    DrawingDiff diff = m_surface.takeDifference();
    if (diff.isEmpty())
        return false;
    m_stack.push(new Step(*this, name, std::move(diff), true));
    keepWithinBudget();
    return true;
}

void DrawingHistory::absorb()
{
    m_surface.takeDifference();
}

void DrawingHistory::apply(const DrawingDiff &diff)
{
    m_surface.applyDifference(diff);
    RedrawSwatch(m_surface, m_settings);
    absorb();
}

void DrawingHistory::keepWithinBudget()
{
    if (m_bytes <= m_budget)
        return;
    // A stack drops its oldest steps only by a count set while it is empty, so the steps kept are
    // pushed again onto an emptied stack. Enough are dropped at once to leave room for many more,
    // so that this happens seldom.
    const auto stepAt = [this](int i) { return static_cast<Step *>(const_cast<QUndoCommand *>(m_stack.command(i))); };
    const int count = m_stack.index(); // a push has just dropped every redo step
    const int clean = m_stack.cleanIndex();
    int first = 0;
    while (first < count && m_bytes > m_budget / 4 * 3)
        stepAt(first++)->takeDiff(); // its bytes leave the count
    std::vector<std::pair<QString, DrawingDiff>> kept;
    for (int i = first; i < count; ++i)
        kept.emplace_back(stepAt(i)->text(), stepAt(i)->takeDiff());
    m_stack.clear();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (clean == first + int(i))
            m_stack.setClean();
        m_stack.push(new Step(*this, kept[i].first, std::move(kept[i].second), true));
    }
    if (clean == count)
        m_stack.setClean();
    else if (clean < first) // the saved state is among the dropped ones: no state is saved now
        m_stack.resetClean();
}

} // namespace velmora
