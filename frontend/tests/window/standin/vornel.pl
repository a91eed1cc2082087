#!/usr/bin/perl
# Test stand-in for the run driver, put on PATH only by the window tests to
# see how the window reports the driver's exit status. It prints its
# arguments and then does what VORNELF_STANDIN asks: exit with that status,
# "interrupt" itself, "wait" until the window stops it, "restore" when
# stopped (taking longer than a few seconds, as a restore of a large file
# may, then saying the files are as before), or answer an undo: "undone" or
# "refused", or "edit": stand for a run by copying the file named by
# VORNELF_STANDIN_RESULT over the design file given with -F.
use File::Copy qw(copy);
$| = 1;
print "stand-in driver: @ARGV\n";
my $how = $ENV{VORNELF_STANDIN} // '0';
if ($how eq 'interrupt') { kill 'INT', $$; sleep 5; }
if ($how eq 'wait') { sleep 60; }
if ($how eq 'restore') {
    $SIG{INT} = sub {
        sleep 6;
        print STDERR "\nvornel.pl: interrupted (SIGINT) while vornel was running; restored: "
                     . "roads.dgn and roads.db are as before the run\n";
        exit 130;
    };
    sleep 60;
}
if ($how eq 'undone') {
    print STDERR "\nvornel.pl: undone: roads.dgn and roads.db are back as they were before the run "
                 . "of 2026-01-01 10:00:00 (perl -S vornel.pl -F roads.dgn)\n";
    exit 0;
}
if ($how eq 'refused') {
    print STDERR "\nvornel.pl: cannot undo: roads.dgn has changed since the last run ended\n";
    exit 1;
}
if ($how eq 'edit') {
    my ($at) = grep { $ARGV[$_] eq '-F' } 0 .. $#ARGV;
    copy($ENV{VORNELF_STANDIN_RESULT}, $ARGV[$at + 1]) or die "stand-in driver: cannot edit: $!\n";
    exit 0;
}
exit($how + 0);
