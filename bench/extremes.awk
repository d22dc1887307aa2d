# The six extremes with awk, as a station owner might compute them: the
# files in date order on the command line, the first line of each skipped.
BEGIN { min_t = 1000.0 }
FNR == 1 { next }
{
    when = sprintf("%02d/%02d/%04d, %02d:%02d", $2, $1, $3, $4, $5)
    t = $6 + 0; w = $10 + 0; g = $11 + 0; daily = $14 + 0
    yearly = ($2 + 0 <= 6) ? $16 + 0 : 0
    if (t > max_t) { max_t = t; max_t_at = when }
    if (t > 1.0 && min_t > t) { min_t = t; min_t_at = when }
    if (w > max_w) { max_w = w; max_w_at = when }
    if (g > max_g) { max_g = g; max_g_at = when }
    if (daily > max_d) { max_d = daily; max_d_at = when }
    if (yearly > max_y) { max_y = yearly; max_y_at = when }
}
END {
    printf "\n"
    printf "%s  Max Temp:         %5.1f\n", max_t_at, max_t
    printf "%s  Min Temp:         %5.1f\n", min_t_at, min_t
    printf "%s  Max Wind Average: %5.1f\n", max_w_at, max_w
    printf "%s  Max Wind Gust:    %5.1f\n", max_g_at, max_g
    printf "%s  Max Daily Rain:   %6.2f\n", max_d_at, max_d
    printf "%s  Yearly Rain:      %6.2f\n", max_y_at, max_y
    printf "\n"
}
