#include "core/history.h"

#include <QArrayData>

#include <utility>

namespace velmora {

DrawingHistory::DrawingHistory(Surface &surface, std::size_t budgetBytes, QObject *parent)
    : QObject(parent), m_surface(surface), m_budget(budgetBytes)
{
    m_surface.takeAsBaseline();
}

std::size_t DrawingHistory::cost(const Step &step)
{
    // The list of steps keeps them in blocks of as many as fit in 512 bytes, each block with the
    // allocator's share and a pointer to it: each step's share of that.
    constexpr std::size_t kStepsInBlock = 512 / sizeof(Step);
    constexpr std::size_t kListShare = (heapBlockBytes(kStepsInBlock * sizeof(Step)) + sizeof(void *)) / kStepsInBlock;
    // A name from a string literal has no heap block of its own; a name made at run time has.
    const std::size_t name =
        step.name.capacity() == 0 ? 0 : heapBlockBytes(sizeof(QArrayData) + std::size_t(step.name.capacity() + 1) * 2);
    const std::size_t points = step.points ? heapBlockBytes(sizeof(StepPoints)) +
                                                 heapBlockBytes(step.points->points.capacity() * sizeof(QPoint))
                                           : 0;
    return kListShare + name + step.diff.heapBytes() + points;
}

bool DrawingHistory::recordStep(const QString &name, StepPoints points, std::optional<StepCommand> command,
                                const std::function<bool(const DrawingDiff &)> &accept)
{
    const QRect wrote = m_surface.touchedRows().bounds();
    DrawingDiff diff = m_surface.takeDifference();
    if (diff.isEmpty())
        return false;
    if (accept && !accept(diff)) {
        turnBack(diff);
        return false;
    }
    if (command) {
        command->wroteLeft = int16_t(wrote.left());
        command->wroteTop = int16_t(wrote.top());
        command->wroteRight = int16_t(wrote.right());
        command->wroteBottom = int16_t(wrote.bottom());
    }
    appendStep(name, std::move(diff), std::move(points), std::move(command));
    return true;
}

void DrawingHistory::discardChange()
{
    turnBack(m_surface.takeDifference());
}

void DrawingHistory::turnBack(const DrawingDiff &diff)
{
    // The difference was taken, so the state it was taken against is the drawing's: turning both
    // back by it leaves nothing of the change, and the rows it touched go as the turn ends.
    if (diff.isEmpty())
        return;
    Surface::Turn turn = m_surface.beginTurn();
    turn.apply(diff);
}

DrawingHistory::Replay DrawingHistory::replay()
{
    return Replay(*this);
}

void DrawingHistory::Replay::step(const QString &name, DrawingDiff diff, StepPoints points)
{
    // Empty when changes that were no step took every pixel out of it: a step all the same.
    if (!diff.isEmpty())
        m_surface.apply(diff);
    m_history->appendStep(name, std::move(diff), std::move(points));
}

void DrawingHistory::appendStep(const QString &name, DrawingDiff diff, StepPoints points,
                                std::optional<StepCommand> command)
{
    while (canRedo())
        dropNewest();
    std::unique_ptr<const StepPoints> offered;
    if (!points.isEmpty()) {
        points.points.shrink_to_fit();
        offered = std::make_unique<const StepPoints>(std::move(points));
    }
    m_steps.push_back({name, std::move(diff), std::move(offered), std::move(command)});
    m_bytes += cost(m_steps.back());
    ++m_index;
    keepWithinBudget();
    emit changed();
}

void DrawingHistory::takeChangeAsNoStep()
{
    // Taken first, so that a change the surface refuses to take leaves the steps as they were.
    const TouchedRows &touched = m_surface.takeAsBaseline();
    if (!touched.isEmpty())
        for (Step &step : m_steps) {
            const std::size_t was = cost(step);
            if (step.diff.strip(touched)) {
                m_bytes = m_bytes - was + cost(step);
                step.command.reset();
            } else if (step.command && (mergeReads(*step.command, touched) || wroteWhere(*step.command, touched))) {
                step.command.reset();
            }
        }
    // Cutting a run in two takes a run more.
    if (keepWithinBudget())
        emit changed();
}

void DrawingHistory::startAgain()
{
    m_surface.takeAsBaseline();
    m_steps.clear();
    m_bytes = 0;
    m_index = 0;
    m_saved = 0;
    emit changed();
}

const StepPoints &DrawingHistory::stepPoints(int i) const
{
    static const StepPoints kNone;
    const std::unique_ptr<const StepPoints> &points = m_steps[std::size_t(i)].points;
    return points ? *points : kNone;
}

const StepCommand *DrawingHistory::stepCommand(int i) const
{
    const std::optional<StepCommand> &command = m_steps[std::size_t(i)].command;
    return command ? &*command : nullptr;
}

QString DrawingHistory::undoText() const
{
    return canUndo() ? m_steps[m_index - 1].name : QString();
}

QString DrawingHistory::redoText() const
{
    return canRedo() ? m_steps[m_index].name : QString();
}

const DrawingDiff &DrawingHistory::undoDifference() const
{
    Q_ASSERT(canUndo());
    return m_steps[m_index - 1].diff;
}

Surface::Turn DrawingHistory::undo()
{
    Surface::Turn turn = m_surface.beginTurn();
    if (canUndo()) {
        turn.apply(m_steps[--m_index].diff);
        emit changed();
    }
    return turn;
}

Surface::Turn DrawingHistory::redo()
{
    Surface::Turn turn = m_surface.beginTurn();
    if (canRedo()) {
        turn.apply(m_steps[m_index++].diff);
        emit changed();
    }
    return turn;
}

void DrawingHistory::forgetSavedPoint()
{
    if (std::exchange(m_saved, std::nullopt))
        emit changed();
}

void DrawingHistory::setSaved()
{
    if (std::exchange(m_saved, m_index) != m_index)
        emit changed();
}

// The oldest steps go first; the newest done step stays, however large, so that the change just
// made can always be undone. Then, should that not be enough, the steps farthest to redo.
bool DrawingHistory::keepWithinBudget()
{
    const std::size_t count = m_steps.size();
    while (m_bytes > m_budget && m_index > 1)
        dropOldest();
    while (m_bytes > m_budget && canRedo())
        dropNewest();
    return m_steps.size() != count;
}

void DrawingHistory::dropOldest()
{
    m_bytes -= cost(m_steps.front());
    m_steps.pop_front();
    --m_index;
    // The point before the dropped step can no longer be reached.
    if (m_saved)
        m_saved = *m_saved == 0 ? std::nullopt : std::optional<std::size_t>(*m_saved - 1);
}

void DrawingHistory::dropNewest()
{
    m_bytes -= cost(m_steps.back());
    m_steps.pop_back();
    if (m_saved && *m_saved > m_steps.size())
        m_saved.reset();
}

} // namespace velmora
