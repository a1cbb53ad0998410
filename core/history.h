#pragma once

#include "core/draw_settings.h"
#include "surface/surface.h"

#include <QString>
#include <QUndoStack>

#include <cstddef>

namespace velmora {

// What the history of the drawing may take; beyond it the oldest steps are dropped.
inline constexpr std::size_t kHistoryBudgetBytes = 64u << 20;

// Undo and redo of the drawing. Each step keeps only the difference its change made, so a stroke
// costs a few kilobytes however large its rectangle. The pen swatch is no part of the history: pen
// steps and the blanking of a save are no steps, and after every undo and redo the swatch is drawn
// afresh for the current pen, as a pen step draws it.
class DrawingHistory
{
public:
    DrawingHistory(Surface &surface, const DrawSettings &settings, std::size_t budgetBytes = kHistoryBudgetBytes);
    ~DrawingHistory();
    DrawingHistory(const DrawingHistory &) = delete;
    DrawingHistory &operator=(const DrawingHistory &) = delete;

    QUndoStack &stack() { return m_stack; }

    // After a change that is a step of its own: records what it changed as one step named name
    // ("LINE", "COPY", …). A change that altered no pixel is no step; returns whether it was one.
    bool recordStep(const QString &name);
    // After a change that is no step: takes the drawing as it now is, so that no later step holds it.
    void absorb();

    // The memory the steps take, in bytes.
    std::size_t bytes() const { return m_bytes; }

private:
    class Step;
    void apply(const DrawingDiff &diff);
    void keepWithinBudget();

    Surface &m_surface;
    const DrawSettings &m_settings;
    std::size_t m_budget;
    std::size_t m_bytes = 0;
    QUndoStack m_stack;
};

} // namespace velmora
