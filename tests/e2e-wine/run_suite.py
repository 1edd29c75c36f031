"""Runs the end-to-end tests of the Windows program under Wine; see
wine_harness.py for the command line."""

import wine_harness

if __name__ == "__main__":
    wine_harness.main()
