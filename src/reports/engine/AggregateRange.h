#pragma once

class ReportDataSource;

// Rows of one master data band that an aggregate runs over: [first, first + count)
struct AggregateRange
{
    ReportDataSource *source = nullptr;
    int first = 0;
    int count = 0;
};
