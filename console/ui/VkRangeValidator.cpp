/*
 * Turns the base class's Intermediate into Invalid unless the text is empty, so the field can
 * still be cleared.
 */
#include "VkRangeValidator.h"

VkRangeValidator::VkRangeValidator(int bottom, int top, QObject* parent)
    : QIntValidator(bottom, top, parent)
{
}

QValidator::State VkRangeValidator::validate(QString& input, int& pos) const
{
    const State state = QIntValidator::validate(input, pos);
    if (state == Intermediate && !input.isEmpty())
        return Invalid;
    return state;
}
