#pragma once

namespace plomvex {

// A wall-clock time in the user's time zone, to the second.
struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

}  // namespace plomvex
