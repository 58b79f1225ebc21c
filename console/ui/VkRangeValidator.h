#pragma once

#include <QIntValidator>

// Integer validator that also refuses typing a number outside its range.
// QIntValidator lets "0" or "101" stand as intermediate input for 1..100;
// here every non-empty text must already be in range (every prefix of a
// number in 1..100 is itself in range, so typing stays possible).
class VkRangeValidator : public QIntValidator
{
    Q_OBJECT
public:
    VkRangeValidator(int bottom, int top, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
};
