#pragma once
// The statistics screens together: the state they share and their four
// controllers (menu, day view, fiscal-year view, chart), wired to each other.
// The application creates one and registers its controllers.

#include "statistics/ChartController.h"
#include "statistics/DayViewController.h"
#include "statistics/StatisticsMenuController.h"
#include "statistics/StatisticsState.h"
#include "statistics/YearViewController.h"

#include <QList>

namespace korvel {

class StatisticsScreens {
public:
    explicit StatisticsScreens(const PageContext& context)
        : m_chart(context), m_day(context, m_state, m_chart), m_year(context, m_state, m_day, m_chart),
          m_menu(context, m_state, m_day, m_year)
    {
        m_state.reset(context.clock());
    }

    StatisticsMenuController* menu() { return &m_menu; }
    DayViewController* day() { return &m_day; }
    YearViewController* year() { return &m_year; }
    ChartController* chart() { return &m_chart; }
    const StatisticsState& state() const { return m_state; }

    QList<PageController*> controllers() { return {&m_menu, &m_day, &m_year, &m_chart}; }

private:
    StatisticsState m_state;
    ChartController m_chart;
    DayViewController m_day;
    YearViewController m_year;
    StatisticsMenuController m_menu;
};

} // namespace korvel
