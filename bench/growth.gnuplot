# Start-up and cleanup time against the number of files, the launcher's beside
# the bare baselines', from the table script's data (scripts/bench.sh).
#   gnuplot -e "data='growth.dat'; output='docs/growth.png'" bench/growth.gnuplot
set terminal pngcairo size 1100,440 font ",10"
set output output
set multiplot layout 1,2
set logscale xy
set grid
set key top left
set xlabel "files in the directory"
set ylabel "ms"
set datafile missing "NaN"
set title "Start-up: exec -> first frame"
plot data using 1:2 with linespoints title "launcher, programs in its home", \
     data using 1:3 with linespoints title "start-up with 10, plus a bare readdir + sort of the rest"
set title "Cleanup of Default*.msn"
plot data using 1:4 with linespoints title "launcher: click -> last file gone", \
     data using 1:5 with linespoints title "rm -f Savedata/Default*.msn"
unset multiplot
