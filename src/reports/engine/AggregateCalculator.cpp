#include "AggregateCalculator.h"

#include "ExpressionEvaluator.h"
#include "IntegerArithmetic.h"

QVariant AggregateCalculator::compute(const QString &function, const ExpressionNode *argument,
                                      const AggregateRange &range, ExpressionEvaluator &evaluator,
                                      const RowSetter &setRow)
{
    const bool isCount = function == QLatin1String("COUNT");
    if (isCount && !argument)
        return qlonglong(range.count);

    double sum = 0;
    qlonglong integerSum = 0;
    bool allIntegers = true;
    int counted = 0;
    QVariant best;
    for (int i = 0; i < range.count; ++i) {
        setRow(range.first + i);
        const QVariant v = argument ? evaluator.evaluate(*argument) : QVariant();
        if (!v.isValid() || v.isNull())
            continue;
        ++counted;
        if (function == QLatin1String("MIN") || function == QLatin1String("MAX")) {
            if (!best.isValid()) {
                best = v;
            } else {
                const int c = ExpressionEvaluator::compare(v, best);
                if ((function == QLatin1String("MIN") && c < 0) ||
                    (function == QLatin1String("MAX") && c > 0))
                    best = v;
            }
            continue;
        }
        const bool integer = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
        if (allIntegers && integer) {
            if (const auto s = IntegerArithmetic::add(integerSum, v.toLongLong())) {
                integerSum = *s;
            } else {
                evaluator.warn(QStringLiteral("%1 toplamında tamsayı taşması; sonuç ondalıklı "
                                              "sayı olarak hesaplandı.")
                                   .arg(function));
                allIntegers = false;
            }
        }
        allIntegers = allIntegers && integer;
        sum += ExpressionEvaluator::toNumber(v);
    }
    if (isCount)
        return qlonglong(counted);
    if (function == QLatin1String("MIN") || function == QLatin1String("MAX"))
        return best;
    if (function == QLatin1String("AVG"))
        return counted == 0 ? QVariant() : QVariant(sum / counted);
    return allIntegers ? QVariant(integerSum) : QVariant(sum);
}
