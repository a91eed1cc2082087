#!/usr/bin/perl
# vornel.pl - runs one tool chain on a design file (-F) or an element list
# file (-U): the extractor (pellax or quillet), sorvik and the joiner vornel,
# each to its end, each with the options of the command line.
#
#   perl -S vornel.pl -F design.dgn [options]
#   perl -S vornel.pl -U list.ulf [options]
#   perl -S vornel.pl --undo -F design.dgn       the state before the last completed run
#   perl -S vornel.pl --recover -F design.dgn    a run that did not finish put back, no new run
#
# Beyond the joiner's options the driver reads -DB/-Db NAME (the database;
# default: NAME.db beside the design file, made with an empty catalog when
# missing once the extractor has read the design file), -feature TABLE (the
# feature table's entity number) and -k (keep the run files of a successful
# run). It stops at the first tool that fails, says which, and exits with
# that tool's status. A failed run removes the database it made; a failed
# extraction also removes the run files it began, while those of a later
# failure stay for a look.
#
# Every run is all-or-nothing. Before its first change the driver copies the
# design file and its database into the folder DESIGN.vornel beside the
# design file (Vornel::SafetyCopies); a run that fails, is interrupted
# (SIGINT, SIGTERM, SIGHUP) or is killed gets them back, at once or at the
# next start; a completed run keeps them as the state that --undo puts back.
# One run at a time: a second one on the same design file is refused
# (Vornel::RunLock). --no-backup runs without copies: nothing is put back and
# nothing can be undone. The driver's own options (--undo, --recover,
# --no-backup) are not handed to the tools; what these steps say goes to
# standard error.

# An interrupt that comes while the driver itself is still being compiled is
# kept, and ends the run at its first step once the handlers below are in
# place: nothing has been changed by then.
our $early_interrupt;
BEGIN {
    for my $name (qw(INT TERM HUP)) {
        $SIG{$name} = sub { $early_interrupt //= $name } unless ($SIG{$name} // '') eq 'IGNORE';
    }
}
use strict;
use warnings;
use Cwd qw(abs_path realpath);
use File::Basename qw(dirname basename);
use File::Spec;
use FindBin;
# Its modules lie beside it in the build tree and in ../share/vornel/perl5
# from it once installed.
use lib $FindBin::RealBin, "$FindBin::RealBin/../share/vornel/perl5";
use POSIX qw(strftime _exit);
use Time::HiRes ();
use File::Temp ();
use Fcntl qw(:flock O_RDONLY O_CREAT O_NOFOLLOW O_NONBLOCK);
use Errno qw(ELOOP EWOULDBLOCK EINTR);
use Vornel::RunLock;
use Vornel::SafetyCopies;
use Vornel::Run;
use Vornel::RunSummary;
use Vornel::SqliteFile qw(sqlite_source);
use Vornel::PgDatabase qw(is_postgres_name connect_postgres lock_node_numbers);
use Vornel::StatusMeaning;
use Vornel::ToolGroup;

my $ME = 'vornel.pl';
my $TOOL_DIR = dirname(abs_path($0));

# The run files, each name followed by the run's identifier.
my @RUN_FILES = ('startstp.', 'sorted.', 'dimen.', 'list.', 'counts.');

# What a failed run takes away again: the database it made, and the run
# files of an extraction that did not finish.
sub remove_what_the_run_made {
    my ($run) = @_;
    if (defined $run->{made_database}) {
        unlink grep { -e $_ } map { "$run->{made_database}$_" } ('', '-wal', '-shm', '-journal');
    }
    if (defined $run->{unfinished_run_id}) {
        unlink grep { -e $_ } map { "$_$run->{unfinished_run_id}" } @RUN_FILES;
    }
}

# ---- the run's safety net ----------------------------------------------------

# --summary-json FILE: the run's counts (Vornel::RunSummary), written however
# the run ends.
sub write_summary {
    my ($run, $status) = @_;
    return unless $run->{summary};
    my $error = $run->{summary}->write_to($run->{summary_file}, $status);
    undef $run->{summary};
    say_note($run, "--summary-json: $error") if defined $error;
}

# How long the processes of a run may take to go once told to: SIGTERM,
# then SIGKILL after the grace; and how long a start waits for the processes
# of a driver that died to let go of the lock.
my $STOP_GRACE_SECONDS = 3;
my $STOP_LIMIT_SECONDS = 10;
my $DEAD_RUN_WAIT_SECONDS = 30;

# The driver's own messages of these steps: on standard error, so that the
# console text of a run stays as it was.
sub say_note {
    my ($run, $message) = @_;
    $message = $run->{safety}->shown($message) if $run->{safety};
    # One line, however many reasons were put together.
    $message =~ s/\n+(?=.)/; /g;
    $message =~ s/\n+$//;
    STDOUT->flush;
    print STDERR "\n$ME: $message\n";
}

# The design file and database of this run as the command line names them,
# and those of a run recorded in the run state.
sub files_named {
    my ($run) = @_;
    return files_of({ design_name => $run->{named}{design}, database_name => $run->{named}{database} });
}
sub files_of {
    my ($facts) = @_;
    return join(' and ', grep { defined $_ && $_ ne '' } $facts->{design_name}, $facts->{database_name});
}

sub signal_number {
    my ($name) = @_;
    return { INT => 2, TERM => 15, HUP => 1 }->{$name} // 15;
}

# Stops the tool running now and the copier, whose copies go when no marker
# made them count; true when every process of the run is gone.
sub stop_processes {
    my ($run) = @_;
    my $gone = 1;
    if (defined $run->{running_tool}) {
        $gone = Vornel::ToolGroup::stop_group($run->{running_tool}{group}, $STOP_GRACE_SECONDS,
                                              $STOP_LIMIT_SECONDS);
        undef $run->{running_tool} if $gone;
    }
    if (defined $run->{copier}) {
        kill('TERM', $run->{copier}{pid});
        Vornel::ToolGroup::wait_for_child($run->{copier}{pid});
        undef $run->{copier};
    }
    eval { $run->{safety}->drop_unmarked_copies } if $run->{safety} && $run->{lock} && !$run->{marked};
    return $gone;
}

# After a failure: puts back the before-state when the run may have changed
# something. Returns the words for the state of the files, or undef before
# the design file is known.
sub settle_failed_run {
    my ($run) = @_;
    return undef unless defined $run->{named}{design};
    my $what = files_named($run);
    if (!$run->{marked}) {
        return "$what may be half done: the run had no safety copies (--no-backup)"
            if $run->{changing} && !$run->{backup};
        return "nothing was changed: $what are as before the run";
    }
    return "the processes of the run did not end: the next run or --recover puts $what back"
        unless stop_processes($run);
    my $decided = eval { $run->{safety}->commit_decided };
    if (!defined $decided) {
        $run->{marked} = 0;
        return "$what were left as the run left them: $@the next run or --recover keeps or puts them back";
    }
    if ($decided) {
        my $kept = eval { $run->{safety}->finish_decided_commit; 1 };
        $run->{marked} = 0;
        return $kept ? "the run's database changes were committed before it failed: $what keep the run's changes"
                     : "the run's database changes were committed before it failed, and keeping $what "
                       . "failed: $@the next run or --recover finishes it";
    }
    my $restored = eval { $run->{safety}->restore_run; 1 };
    $run->{marked} = 0;
    return $restored ? "restored: $what are as before the run"
                     : "putting $what back failed: $@the next run or --recover finishes it";
}

# Ends the driver. A folder of run state that holds nothing but the lock
# goes, while the lock is still held.
sub leave {
    my ($run, $status) = @_;
    write_summary($run, $status);
    sweep_shared_objects() if $status != 0 && $run->{tools_started};
    if ($run->{lock}) {
        unlink $run->{safety}->path('hosts');
        $run->{safety}->remove_if_unused;
        $run->{lock}->release;
    }
    exit($status & 255);
}

# Tools that were stopped, or whose host died, leave their shared-memory
# objects behind; the run that ends removes them (dgnhost --sweep takes
# those of every process of ours that has ended).
sub sweep_shared_objects {
    my ($host) = grep { -f $_ && -x _ } map { File::Spec->catfile($_, 'dgnhost') } $TOOL_DIR, File::Spec->path();
    return unless defined $host;
    my $pid = fork;
    return unless defined $pid;
    if ($pid == 0) {
        open(STDOUT, '>', '/dev/null');
        { no warnings 'exec'; exec { $host } 'dgnhost', '--sweep'; }
        _exit(127);
    }
    Vornel::ToolGroup::wait_for_child($pid);
}

# A tool of the chain failed: the driver's line on standard output as
# always, and what the status means on standard error.
sub fail_tool {
    my ($run, $name, $status) = @_;
    $run->{summary}->set(failed_step => $name) if $run->{summary};
    my $meaning = Vornel::StatusMeaning::meaning($name, $status, @{ $run->{args} });
    fail($run, $status, "$name failed with status $status - run stopped",
         defined $meaning ? "$name status $status: $meaning" : undef);
}

# The reason a run failed, on standard error as one line: the design file,
# the cause, what the status means and what became of the files.
sub say_failure {
    my ($run, @given) = @_;
    my @parts = grep { defined && $_ ne '' } @given;
    my $file = $run->{named}{design} // $run->{named}{given};
    my $reason = (defined $file ? "$file: " : '') . join('; ', map { (my $p = $_) =~ s/\s+$//; $p } @parts);
    say_note($run, $reason);
    if ($run->{summary}) {
        (my $line = $run->{safety} ? $run->{safety}->shown($reason) : $reason) =~ s/\n+(?=.)/; /g;
        $line =~ s/\n+$//;
        $run->{summary}->set(reason => $line);
    }
}

sub fail {
    my ($run, $status, $message, $note) = @_;
    $message = $run->{safety}->shown($message) if $run->{safety};
    print "\n$ME: $message\n";
    $run->{summary}->set(message => $message) if $run->{summary};
    stop_processes($run);
    my $settled = settle_failed_run($run);
    remove_what_the_run_made($run);
    say_failure($run, $message, $note, $settled);
    leave($run, $status);
}

# A refusal of the driver itself, before the run changed anything.
sub refuse {
    my ($run, $status, $message) = @_;
    $run->{summary}->set(message => $message) if $run->{summary};
    stop_processes($run);
    my $settled = $run->{marked} ? settle_failed_run($run) : undef;
    remove_what_the_run_made($run);
    say_failure($run, $message, $settled);
    leave($run, $status);
}

# SIGINT, SIGTERM and SIGHUP: the tool running now is told to stop; the
# driver goes on at its next step, in check_interrupt.
sub on_interrupt {
    my ($run, $signal) = @_;
    $run->{interrupt} //= $signal;
    kill('TERM', -$run->{running_tool}{group}) if defined $run->{running_tool};
    kill('TERM', $run->{copier}{pid}) if defined $run->{copier};
}

# Puts the driver's signal handlers in place of those of its compilation.
sub catch_signals {
    my ($run) = @_;
    # A handler is called with the signal's name alone: each one holds the
    # run it stops, so that it reaches the state the stages work on. A
    # signal the driver was started ignoring (nohup, a background job of a
    # script) stays ignored.
    $SIG{$_} = sub { on_interrupt($run, @_) } for grep { ($SIG{$_} // '') ne 'IGNORE' } qw(INT TERM HUP);
    $run->{interrupt} = $early_interrupt;
    # A reader of the driver's output that went away (a closed console, the
    # end of a pipe) must not end it while it puts the files back: its
    # writes fail instead. The tools get the default again when they start.
    $SIG{PIPE} = sub { } unless ($SIG{PIPE} // '') eq 'IGNORE';
    Vornel::ToolGroup::adopt_orphans();
}

# The interrupt ends the run here: the tools stopped, the before-state back,
# the run files gone, one line said, and the status a shell gives a program
# that the signal ended.
sub check_interrupt {
    my ($run) = @_;
    return unless defined $run->{interrupt};
    my $during = defined $run->{running_tool} ? "while $run->{running_tool}{name} was running"
                                                : 'between the steps of the run';
    stop_processes($run);
    my $settled = settle_failed_run($run);
    remove_what_the_run_made($run);
    unlink grep { -e $_ } map { "$_$ENV{QBT_segpid}" } @RUN_FILES if defined $ENV{QBT_segpid};
    $settled //= 'nothing was changed';
    say_note($run, "interrupted (SIG$run->{interrupt}) $during; $settled");
    leave($run, 128 + signal_number($run->{interrupt}));
}

# ---- the command line ------------------------------------------------------

# --version alone: the project's version; --help or -h: the synopsis of the
# options (docs/options/vornel.pl.md). Nothing is run after either; the
# tools would each refuse -h with a usage text of their own.
sub answer_version_or_help {
    if (@ARGV == 1 && $ARGV[0] eq '--version') {
        require Vornel::Version;
        print "$ME $Vornel::Version::VERSION\n";
        exit 0;
    }
    if (grep { $_ eq '--help' || $_ eq '-h' } @ARGV) {
        require Vornel::Help;
        print Vornel::Help::text($ME);
        exit 0;
    }
}

my %DRIVER_ONLY = map { $_ => 1 } qw(--undo --recover --no-backup --quiet --progress);

# Reads the command line into the run: the driver's own options, and the
# options handed to the tools.
sub read_command_line {
    my ($run) = @_;
    for (my $i = 0; $i < @ARGV; ++$i) {
        if ($ARGV[$i] eq '--summary-json') {
            fail($run, 1, "--summary-json needs a file name") unless $i + 1 < @ARGV;
            $run->{summary_file} = $ARGV[++$i];
        } elsif ($DRIVER_ONLY{$ARGV[$i]}) {
            $run->{mode}{$ARGV[$i]} = 1;
        } elsif (($ARGV[$i] eq '-DB' || $ARGV[$i] eq '-Db') && $i + 1 < @ARGV) {
            # The database reaches the tools through the environment; its
            # path, which may be longer than a tool's argument, is not passed on.
            $run->{database_option}{$ARGV[$i]} //= $ARGV[++$i];
        } else {
            push @{ $run->{args} }, $ARGV[$i];
        }
    }
    my $mode = $run->{mode};
    $run->{summary} = Vornel::RunSummary->new
        if defined $run->{summary_file} && !$mode->{'--undo'} && !$mode->{'--recover'};
    if ($run->{summary}) {
        require Vornel::Version;
        $run->{summary}->set(command => $run->{command});
        $run->{summary}->set(version => $Vornel::Version::VERSION);
    }
    # --quiet: nothing on standard output, the tools' included; warnings and
    # the reason of a failure still go to standard error.
    if ($mode->{'--quiet'}) {
        open(STDOUT, '>', '/dev/null') or die "$ME: cannot send standard output to /dev/null: $!\n";
    }
    # --progress, or standard error on a terminal: "0...10...20...100 - done."
    # there as the run's steps end.
    $run->{progress} = ($mode->{'--progress'} || -t STDERR) && !$mode->{'--quiet'} && !$mode->{'--undo'}
                       && !$mode->{'--recover'};
    $run->{backup} = 0 if $mode->{'--no-backup'};
    fail($run, 1, "usage: perl -S vornel.pl -F design_file [options] | -U list_file [options]")
        unless @{ $run->{args} };

    $run->{design} = $run->option_value('-F');
    $run->{list} = $run->option_value('-U');
    fail($run, 1, "name a design file with -F or an element list file with -U")
        unless defined $run->{design} || defined $run->{list};
    $run->{extractor} = defined $run->{design} ? 'pellax' : 'quillet';
    # The file the command line names, for the failure line until the run has one.
    $run->{named}{given} = $run->{design} // $run->{list};
    # Id transfer needs the node links that only the design-file extractor
    # writes; on a list file the joiner would find no usable point record.
    fail($run, 1, "-ID_N2L and -ID_L2N need a design file (-F): a list file gives no node links")
        if !defined $run->{design} && ($run->has_option('-ID_N2L') || $run->has_option('-ID_L2N'));
}

# ---- progress ------------------------------------------------------------------

# The run is $percent done: the tens not shown yet, in the form of GDAL's
# utilities ("0...10...20"), and " - done." at 100.
sub progress_to {
    my ($run, $percent) = @_;
    return unless $run->{progress};
    my $text = '';
    if (!defined $run->{progress_shown}) {
        $text = '0';
        $run->{progress_shown} = 0;
    }
    while ($run->{progress_shown} + 10 <= $percent) {
        $run->{progress_shown} += 10;
        $text .= "...$run->{progress_shown}";
    }
    $text .= " - done.\n" if $percent >= 100 && $text ne '';
    return if $text eq '';
    STDOUT->flush;
    print STDERR $text;
    STDERR->flush;
}

# ---- finding the tools -----------------------------------------------------

# The tools of the chain: the driver's own folder first, then PATH.
sub find_tool {
    my ($run, $name) = @_;
    for my $dir ($TOOL_DIR, File::Spec->path()) {
        my $path = File::Spec->catfile($dir, $name);
        return $path if -f $path && -x _;
    }
    fail($run, 127, "cannot find the program $name in $TOOL_DIR or on PATH");
}

# The environment every tool of the run starts with.
sub set_tool_environment {
    my ($run) = @_;
    # The client library looks for dgnhost in the working folder, then in MS_EXE.
    $ENV{MS_EXE} = $TOOL_DIR unless defined $ENV{MS_EXE} && $ENV{MS_EXE} ne '';
    # The host opens the file of MS_DBPATH for the name in MS_DBNAME: only
    # ever the ones this driver sets (set_database_environment).
    delete @ENV{qw(MS_DBNAME MS_DBPATH MS_DBCOMMIT)};
    $run->{ppid} = pick_run_id($run);
    $ENV{QBT_segpid} = $run->{ppid};
    $ENV{QBT_proc} = 'vornel';
    # The extractor alone stops at its record limit; a run takes the whole file.
    $ENV{QBT_maxrecords} = 0;
}

# ---- the check before anything runs ---------------------------------------

# The joiner reads and checks the whole command line (vornel --check-options)
# before the extractor starts: a bad option stops the run with the joiner's
# own message and status, and no run file or database is made. Its warnings
# go to standard error as it prints them; its other lines are shown only
# when it refuses.
sub check_options {
    my ($run) = @_;
    my $program = find_tool($run, 'vornel');
    STDOUT->flush;
    STDERR->flush;
    # Its standard error passes through a file of no name, so that its
    # warnings reach the summary too.
    my $errors = File::Temp::tempfile();
    my $pid = open(my $from, '-|');
    fail($run, 127, "cannot start vornel: $!") unless defined $pid;
    if ($pid == 0) {
        $SIG{$_} = 'DEFAULT' for grep { ref $SIG{$_} } qw(INT TERM HUP PIPE);
        open(STDERR, '>&', $errors) if $errors;
        { no warnings 'exec'; exec { $program } 'vornel', '--check-options', @{ $run->{args} }; }
        print STDERR "cannot start vornel: $!\n";
        _exit(127);
    }
    my $said = do { local $/; <$from> } // '';
    close($from);
    my $rc = $?;
    if ($errors) {
        seek($errors, 0, 0);
        while (my $line = <$errors>) {
            print STDERR $line;
            $run->{summary}->add_warning($1) if $run->{summary} && $line =~ /^vornel: warning: (.*?)\s*$/;
        }
        close($errors);
    }
    check_interrupt($run);
    return if $rc == 0;
    print $said;
    $run->{summary}->set(failed_step => 'check') if $run->{summary};
    fail($run, 128 + ($rc & 127), "vornel was stopped by signal " . ($rc & 127) . " - run stopped") if $rc & 127;
    my $status = $rc >> 8;
    my $meaning = Vornel::StatusMeaning::meaning('vornel', $status);
    fail($run, $status, "vornel refused the command line with status $status - nothing was run",
         "vornel status $status: " . ($meaning // 'the options were refused')
         . "; no run file or database was made");
}

# Warnings (and -strict) on what the extractor found: a selection that
# gives no element leaves the joiner nothing to do.
sub check_selection {
    my ($run, $design_file) = @_;
    return if $ENV{QBT_maxverts} > 0;
    my $levels = defined $run->{design} ? $run->option_value('-ll') : undef;
    my $what = defined $levels ? "-ll $levels: " : '';
    $run->{summary}->add_warning("${what}no element of the selected types, levels and symbology in $design_file")
        if $run->{summary};
    say_note($run, "warning: ${what}no element of the selected types, levels and symbology in $design_file: "
                   . "nothing will be joined");
    if ($run->has_option('-strict')) {
        $run->{summary}->set(failed_step => $run->{extractor}) if $run->{summary};
        fail($run, 7, "-strict: the selection gives no element - run stopped",
             "-strict: stopped because of the warning above; nothing was changed");
    }
}

# ---- the run identifier ----------------------------------------------------

# Five characters that no run file in the working folder carries yet.
sub pick_run_id {
    my ($run) = @_;
    my $n = $$ % 100000;
    for (1 .. 100000) {
        my $id = sprintf('%05d', $n);
        return $id unless grep { -e "$_$id" } @RUN_FILES;
        $n = ($n + 1) % 100000;
    }
    fail($run, 1, "no free run identifier in the working folder");
}

# ---- the database ----------------------------------------------------------

# Split-list fields of an option's value.
sub fields {
    my ($run, $name) = @_;
    my $value = $run->option_value($name);
    return () unless defined $value;
    return split /,/, $value, -1;
}

# [environment variable, table] pairs the options ask for.
sub table_requests {
    my ($run) = @_;
    my @wanted;
    for my $i (0 .. $#{ $run->{args} } - 1) {
        my ($opt, $value) = ($run->{args}[$i], $run->{args}[$i + 1]);
        my @f = split /,/, $value, -1;
        if ($opt eq '-PN' || $opt eq '-PNU') {
            push @wanted, ['QBT_nodeEnt', $f[1], 'QBT_nodeNextOcc'];
        } elsif ($opt eq '-ID_N2L' || $opt eq '-ID_L2N') {
            push @wanted, ['QBT_nodeEnt', $f[0]], ['QBT_lineEnt', $f[2]];
        } elsif ($opt eq '-fFrToID' || $opt eq '-fDbValue') {
            push @wanted, ['QBT_lineEnt', $f[0]];
        } elsif ($opt eq '-NV') {
            push @wanted, ['QBT_tabent', $f[0]];
        } elsif ($opt eq '-label') {
            push @wanted, ['QBT_labent', $f[0]] if defined $f[1] && $f[1] ne 'ZEE';
        } elsif ($opt eq '-XY') {
            push @wanted, ['QBT_linent', $f[0]];
        } elsif ($opt =~ /^-gdb/) {
            push @wanted, ['QBT_ggent', $f[0]];
        } elsif ($opt eq '-BD') {
            push @wanted, ['QBT_curbrktabent', $f[0]];
            if (defined $f[1] && $f[1] ne '') {
                push @wanted, ['QBT_newbrktabent', $f[1]];
            } else {
                $ENV{QBT_newbrktabent} = 0;
            }
        } elsif ($opt eq '-feature') {
            push @wanted, ['QBT_ft_entnum', $value];
        }
    }
    return grep { defined $_->[1] && $_->[1] ne '' } @wanted;
}

sub open_database {
    my ($run, $db, $mode) = @_;
    return open_postgres_database($run, $db) if is_postgres_name($db);
    require DBI;
    my $dbh = DBI->connect(sqlite_source($db, $mode), '', '',
                           { RaiseError => 0, PrintError => 0, AutoCommit => 1 })
        or fail($run, 1, "cannot open database $db: " . DBI->errstr);
    return $dbh;
}

sub database_name {
    my ($run, $design_file) = @_;
    my $named = $run->{database_option}{'-DB'} // $run->{database_option}{'-Db'};
    return ($named, 0) if defined $named;
    (my $default = $design_file) =~ s/\.[^.\/]*$//;
    return ("$default.db", 1);
}

# The next mslink to hand out in $table: the catalog's next occurrence, or
# one past the table's largest mslink when the catalog lags behind its rows
# (new rows would otherwise collide with rows already there).
sub next_free_mslink {
    my ($run, $dbh, $table, $next) = @_;
    (my $quoted = $table) =~ s/"/""/g;
    $quoted = lc $quoted if defined $run->{postgres_database};
    my ($largest) = $dbh->selectrow_array(qq{SELECT max(mslink) FROM "$quoted"});
    $next //= 1;
    return defined $largest && $largest >= $next ? $largest + 1 : $next;
}

# Runs that place nodes in one SQLite database take turns, as those on
# PostgreSQL do (prepare_postgres_joiner): from reading the node table's next
# number to the driver's end. Else two runs read the same number and the
# second one's rows collide; and the second run's safety copy would be taken
# in the middle of the first run, so putting it back would undo the first.
# The turn is an flock on a file beside the database, which the kernel lets
# go however the driver ends: no stale lock, nothing to clean up. The file
# is made when missing, never through a symbolic link, and only ever opened
# for reading and locked, so a name that another user planted there can do
# no harm.
sub lock_sqlite_node_numbers {
    my ($run, $db) = @_;
    return if $run->{sqlite_node_lock};
    my $path = real_path($db) . '.vornel-nodes';
    my $fh;
    if (!sysopen($fh, $path, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0644)) {
        fail($run, 1, "$path is a symbolic link: the run never follows one to lock its node numbers")
            if $! == ELOOP;
        fail($run, 1, "cannot open $path to lock the node numbers of $db: $!");
    }
    fail($run, 1, "$path is not a regular file: the node numbers of $db cannot be locked") unless -f $fh;
    my $waiting;
    until (flock($fh, LOCK_EX | LOCK_NB)) {
        fail($run, 1, "cannot lock $path: $!") unless $! == EWOULDBLOCK || $! == EINTR;
        say_note($run, "waiting for another run that places nodes in $db") unless $waiting++;
        check_interrupt($run);
        Time::HiRes::sleep(0.1);
    }
    $run->{sqlite_node_lock} = $fh;
}

# Gives the default database an empty catalog when it has none, making the
# file when it is missing. Only called once the design file is known to
# open, so that a run on a file that does not open leaves no database behind.
sub make_default_database {
    my ($run, $design_file) = @_;
    my ($db, $is_default) = database_name($run, $design_file);
    return unless $is_default;
    my $missing = !-e $db;
    my $dbh = open_database($run, $db, 'rwc');
    $run->{made_database} = $db if $missing;
    $dbh->do('CREATE TABLE IF NOT EXISTS mscatalog '
             . '(tablename TEXT, entitynum INTEGER, nextocc INTEGER)')
        or fail($run, 1, "cannot create the catalog of $db: " . $dbh->errstr);
    $dbh->disconnect;
}

# Sets QBT_dbName, QBT_linktype and the entity numbers of the named tables.
sub set_database_environment {
    my ($run, $design_file) = @_;
    my ($db, $is_default) = database_name($run, $design_file);
    if (is_postgres_name($db)) {
        delete @ENV{qw(MS_DBNAME MS_DBPATH)};
        set_postgres_environment($run, $db);
    } else {
        set_sqlite_environment($run, $db);
    }
    $ENV{QBT_linktype} = 'D' unless defined $ENV{QBT_linktype} && $ENV{QBT_linktype} ne '';
    my @wanted = table_requests($run);
    $ENV{QBT_ft_entnum} //= 0;
    return unless @wanted;
    if (!is_postgres_name($db) && !-e $db) {
        # A default database not made yet has an empty catalog.
        fail($run, 1, $is_default ? "table $wanted[0][1] is not in the catalog of $db"
                                  : "database $db not found");
    }
    lock_sqlite_node_numbers($run, $db) if !is_postgres_name($db) && grep { defined $_->[2] } @wanted;
    my $dbh = open_database($run, $db, 'rw');
    my $lookup = $dbh->prepare(
        'SELECT entitynum, nextocc FROM mscatalog WHERE lower(tablename) = lower(?)')
        or fail($run, 1, "cannot read the catalog of $db: " . $dbh->errstr);
    for my $request (@wanted) {
        my ($variable, $table, $next_variable) = @$request;
        $lookup->execute($table) or fail($run, 1, "cannot read the catalog of $db: " . $dbh->errstr);
        my ($entity, $next) = $lookup->fetchrow_array;
        $lookup->finish;
        fail($run, 1, "table $table is not in the catalog of $db") unless defined $entity;
        $ENV{$variable} = $entity;
        $ENV{$next_variable} = next_free_mslink($run, $dbh, $table, $next) if defined $next_variable;
    }
    $dbh->disconnect;
}

# The joiner keeps at most 31 characters of the database name, and a path
# may have thousands: it is given a short name, and the host the path
# beside it (MS_DBNAME, MS_DBPATH), which it opens for that name only. The
# short name is the file's base name marked with '@' and kept to letters,
# digits, '.', '_' and '-', so that no option reads a part of it.
# SQLite (DBI's as the host's) opens no file whose full path, links
# resolved, is longer than this.
my $SQLITE_LONGEST_PATH = 504;
sub set_sqlite_environment {
    my ($run, $path) = @_;
    my $full = real_path($path);
    fail($run, 1, "database $path cannot be opened: its full path has " . length($full)
                  . " bytes, and SQLite opens none longer than $SQLITE_LONGEST_PATH")
              if length($full) > $SQLITE_LONGEST_PATH;
    $run->{sqlite_database} = $path;
    (my $name = basename($path)) =~ s/[^A-Za-z0-9._-]/_/g;
    $name = substr('@' . $name, 0, 31);
    $ENV{QBT_dbName} = $name;
    $ENV{MS_DBNAME} = $name;
    $ENV{MS_DBPATH} = $path;
}

# ---- a PostgreSQL database ---------------------------------------------------

# With a connection URI for its name (-DB postgresql://...), the run's
# database is on a PostgreSQL server: its catalog is read through DBD::Pg,
# and the joiner's host commits the run's database changes when the joiner
# completes, after recording the commit point in the run's folder, so that
# the design file is kept or put back to agree (Vornel::SafetyCopies). No
# server setting is needed. Without safety copies (--no-backup) the host
# commits them whenever the joiner detaches. Runs that place nodes in one table take turns from reading its
# next occurrence to their commit, so that none hands out a key that
# another one took.

# The joiner keeps at most 31 characters of the database name: it is given
# the database's own name, and the host the server's URI in MS_SERVER.
sub set_postgres_environment {
    my ($run, $uri) = @_;
    $run->{postgres_database} = $uri;
    my $dbh = open_postgres_database($run, $uri);
    my ($name) = $dbh->selectrow_array('SELECT current_database()');
    $dbh->disconnect;
    fail($run, 1, "cannot read the name of database $uri") unless defined $name;
    fail($run, 1, "the name of database $uri is longer than 31 characters: $name") if length($name) > 31;
    $ENV{QBT_dbName} = $name;
    $ENV{MS_SERVER} = $uri;
}

sub open_postgres_database {
    my ($run, $db) = @_;
    my $dbh = eval { connect_postgres($db) };
    fail($run, 1, "cannot open database $db: $@") unless $dbh;
    return $dbh;
}

# The options whose joiner writes rows; the others of the database only read.
my %WRITES_ROWS = map { $_ => 1 } qw(-PN -PNU -ID_N2L -ID_L2N -fFrToID -fDbValue -XY -BD);
sub writes_rows {
    my ($run) = @_;
    return scalar grep { $WRITES_ROWS{$_} } @{ $run->{args} };
}

sub postgres_run_facts {
    my ($run, $facts) = @_;
    $facts->{database} = $facts->{database_name};
    $facts->{database_kind} = 'postgresql';
    # A joiner that writes rows has its host commit them only when it
    # completes, recording the commit point first (Vornel::SafetyCopies);
    # one that only reads rows ends as any other run.
    $facts->{database_commit} = 'journal' if $run->{backup} && $run->{safety} && writes_rows($run);
}

sub prepare_postgres_joiner {
    my ($run) = @_;
    return unless defined $ENV{QBT_nodeNextOcc};
    my ($table) = map { $_->[1] } grep { $_->[0] eq 'QBT_nodeEnt' && defined $_->[2] } table_requests($run);
    return unless defined $table;
    $run->{node_lock} = eval {
        lock_node_numbers($run->{postgres_database}, $ENV{QBT_nodeEnt}, sub { check_interrupt($run) })
    };
    fail($run, 88, "cannot reach database $run->{postgres_database}: $@") unless $run->{node_lock};
    my ($next) = $run->{node_lock}->selectrow_array(
        'SELECT nextocc FROM mscatalog WHERE lower(tablename) = lower(?)', undef, $table);
    $ENV{QBT_nodeNextOcc} = next_free_mslink($run, $run->{node_lock}, $table, $next);
}

# The joiner completed; its host committed the run's database changes, or
# they are lost (the server or the connection went away at the end of the
# run): then the run fails and is put back.
sub check_postgres_changes_kept {
    my ($run) = @_;
    return unless $run->{marked} && defined $run->{postgres_database};
    my $facts = eval { $run->{safety}->facts('running') } or return;
    my $state = eval { $run->{safety}->database_commit_state($facts) };
    fail($run, 88, "the database $run->{postgres_database}: $@- run stopped") unless defined $state;
    return if $state ne 'not kept';
    fail($run, 88, "the database $run->{postgres_database} did not keep the run's changes: the joiner's host "
                   . "committed no transaction - run stopped");
}

sub refuse_postgres_undo {
    my ($run, $facts) = @_;
    return unless ($facts->{database_kind} // '') eq 'postgresql';
    refuse($run, 1, "cannot undo: the last run's database $facts->{database_name} is a PostgreSQL "
                    . "database, whose committed changes --undo does not take back; nothing was changed");
}

# ---- running the tools -----------------------------------------------------

# The joiner's statuses of a completed run: its normal finish, and its stop
# at the label limit (1000, which a shell sees as 232).
my %COMPLETED_STATUS = (0 => 1, (1000 & 255) => 1);

# Where the design hosts of a tool record their start and their end (see
# dgnhost's MS_RUNRECORD), while the run has a folder of run state.
sub host_record {
    my ($run) = @_;
    my $record = $run->{safety} && $run->{lock} ? $run->{safety}->path('hosts') : undef;
    unlink $record if defined $record;
    if (defined $record) { $ENV{MS_RUNRECORD} = $record } else { delete $ENV{MS_RUNRECORD} }
    return $record;
}

# Pids of the hosts that started but have not ended their work.
sub unfinished_hosts {
    my ($record) = @_;
    open(my $in, '<', $record) or return ();
    my %open;
    while (my $line = <$in>) {
        $open{$1} = 1 if $line =~ /^start (\d+)/;
        delete $open{$1} if $line =~ /^end (\d+)/;
    }
    close($in);
    return sort { $a <=> $b } keys %open;
}

# How often a running tool's hosts are looked at: a tool whose host died
# (killed, or stopped by a signal) cannot complete the run, and some go on
# for long against a host that is gone.
my $HOST_WATCH_SECONDS = 0.25;

# Waits for the tool $group; stops it when one of its hosts died first.
# Returns the tool's wait status and the pids of hosts that died.
sub wait_watching_hosts {
    my ($group, $record) = @_;
    return (Vornel::ToolGroup::wait_for_child($group)) unless defined $record;
    my @died;
    local $SIG{ALRM} = sub {
        return if @died;
        @died = grep { !Vornel::ToolGroup::process_running($_) } unfinished_hosts($record);
        kill('TERM', -$group) if @died;
    };
    Time::HiRes::ualarm($HOST_WATCH_SECONDS * 1e6, $HOST_WATCH_SECONDS * 1e6);
    my $rc = Vornel::ToolGroup::wait_for_child($group);
    Time::HiRes::ualarm(0);
    return ($rc, @died);
}

# Runs one tool in a process group of its own and waits until it and every
# process it started (its design host) are gone. Returns the joiner's exit
# status; any other tool that fails ends the run, and so does a tool that
# ends well after its design host died.
sub run_tool {
    my ($run, $name, @args) = @_;
    check_interrupt($run);
    my $program = find_tool($run, $name);
    my $record = host_record($run);
    $run->{tools_started} = 1;
    my $group = eval { Vornel::ToolGroup::start($program, $name, @args) };
    fail($run, 127, "cannot start $name: $@") unless defined $group;
    $run->{running_tool} = { name => $name, group => $group };
    my ($rc, @host_died) = wait_watching_hosts($group, $record);
    # A host still closing its file belongs to the tool's step.
    Vornel::ToolGroup::wait_group_gone($group, $STOP_LIMIT_SECONDS)
        or Vornel::ToolGroup::stop_group($group, $STOP_GRACE_SECONDS, $STOP_LIMIT_SECONDS)
        or fail($run, 1, "the processes that $name started do not end - run stopped");
    check_interrupt($run);
    undef $run->{running_tool};
    fail($run, 1, "the design host of $name (pid @host_died) ended before its work was done - run stopped")
        if @host_died;
    if ($rc & 127) {
        my $signal = $rc & 127;
        fail($run, 128 + $signal, "$name was stopped by signal $signal - run stopped");
    }
    my $status = $rc >> 8;
    fail_tool($run, $name, $status) if $status != 0 && $name ne 'vornel';
    if (defined $record && ($status == 0 || $COMPLETED_STATUS{$status})) {
        my @unfinished = unfinished_hosts($record);
        fail($run, 1, "the design host of $name (pid @unfinished) ended before its work was done "
                      . "- run stopped") if @unfinished;
    }
    unlink $record if defined $record;
    return $status;
}

# The run settings file: "set NAME=VALUE" lines become environment variables.
sub apply_run_settings {
    my ($run) = @_;
    my $file = "dimen.$run->{ppid}";
    open(my $in, '<', $file) or fail($run, 1, "cannot read the run settings file $file: $!");
    while (my $line = <$in>) {
        $line =~ s/\r?\n$//;
        $ENV{$1} = $2 if $line =~ /^set\s+(\w+)=(.*)$/;
    }
    close($in);
    for my $name (qw(QBT_segdim QBT_dgnname QBT_maxverts)) {
        fail($run, 1, "the run settings file $file does not set $name") unless defined $ENV{$name};
    }
    $ENV{QBT_wt_opt} //= 0;
}

# ---- the design file's run state ------------------------------------------------

# The file a name stands for, with symbolic links followed, so that every
# name of one design file finds the same run state.
sub real_path {
    my ($path) = @_;
    my $real = realpath($path);
    return $real if defined $real;
    my $folder = realpath(dirname($path));
    return defined $folder ? File::Spec->catfile($folder, basename($path))
                           : File::Spec->rel2abs($path);
}

# The database of a run as its run state records it.
sub recorded_database {
    my ($database) = @_;
    return is_postgres_name($database) ? $database : real_path($database);
}

# Opens the design file's folder of run state (made when missing) and takes
# its lock: at once, or after the processes of a driver that died have gone.
# Undef when the run goes on without them (--no-backup on a folder it cannot
# use).
sub open_state_and_lock {
    my ($run, $design_file) = @_;
    $run->{safety} = Vornel::SafetyCopies->new(real_path($design_file),
                                                recorded_database($run->{named}{database}));
    my $until;
    for (my $tries = 0;; ++$tries) {
        my $opened = eval { $run->{safety}->open_folder; 1 };
        if (!$opened) {
            my $error = $run->{safety}->shown($@);
            refuse($run, 1, "cannot keep the run state of $design_file: $error"
                            . "nothing was changed; --no-backup runs without safety copies") if $run->{backup};
            say_note($run, "--no-backup: $design_file runs without a lock: $error");
            undef $run->{safety};
            return undef;
        }
        $run->{lock} = Vornel::RunLock->new($run->{safety});
        my $taken = eval { $run->{lock}->try_take($run->{command}) };
        if (!defined $taken) {
            my $error = $@;
            # The folder went with a run that ended meanwhile: make it again.
            next if $error eq '' && $tries < 10;
            undef $run->{lock};
            refuse($run, 1, "cannot lock the run state of $design_file: "
                            . ($error || "its folder is taken away again and again\n") . "nothing was changed");
        }
        return 1 if $taken;
        # Held: by a run whose driver is alive (refused at once), or by the
        # processes of one whose driver died, which end shortly.
        my $holder = $run->{lock}->holder;
        if ($run->{lock}->holder_alive($holder)) {
            my $who = Vornel::RunLock::describe_holder($holder);
            undef $run->{lock};
            refuse($run, 75, "another run is working on $design_file ($who): this run is refused, "
                             . "nothing was changed");
        }
        if (!defined $until) {
            $until = Time::HiRes::time() + $DEAD_RUN_WAIT_SECONDS;
            say_note($run, "the processes of an earlier run on $design_file (pid " . ($holder->{pid} // '?')
                           . ") are still ending: waiting up to $DEAD_RUN_WAIT_SECONDS s before putting back "
                           . "what it changed");
        }
        if (Time::HiRes::time() > $until) {
            undef $run->{lock};
            refuse($run, 75, "the processes of an earlier run on $design_file still hold "
                             . $run->{safety}->folder . "/lock: nothing was changed, try again later");
        }
        Time::HiRes::sleep(0.2);
        check_interrupt($run);
    }
}

# Takes the design file's lock and finishes what a run or undo that ended
# early left. Returns how many restores and commits it finished.
sub lock_and_recover {
    my ($run, $design_file) = @_;
    $run->{named}{design} = $design_file;
    open_state_and_lock($run, $design_file) or return 0;
    $run->{lock}->inheritable_fd;
    my @recovered = eval { $run->{safety}->recover };
    refuse($run, 1, "cannot finish what an earlier run on $design_file left: $@") if $@;
    for my $done (@recovered) {
        my ($what, $facts) = @$done;
        my $files = files_of($facts);
        my $earlier = "pid " . ($facts->{pid} // '?') . ", started " . ($facts->{started} // '?')
                      . ": " . ($facts->{command} // '?');
        say_note($run, $what eq 'run'
                       ? "restored after a run that did not finish ($earlier): $files are as before that run"
                       : $what eq 'commit'
                       ? "finished the commit of a run that ended after its database changes were committed "
                         . "($earlier): $files keep that run's changes"
                       : "finished an undo that was cut short ($earlier): $files are as before that run");
        remove_run_files_of($facts) if $what eq 'run';
    }
    $run->{safety}->forget_undo unless $run->{backup};
    return scalar @recovered;
}

# The run files that an interrupted run left in its working folder: only
# the names a run gives them, and only regular files of the user's own.
sub remove_run_files_of {
    my ($facts) = @_;
    my ($id, $folder) = ($facts->{run_id} // '', $facts->{workdir} // '');
    return unless $id =~ /^\d{5}$/ && $folder =~ m{^/};
    for my $file (map { "$folder/$_$id" } @RUN_FILES) {
        my @info = lstat($file) or next;
        unlink $file if -f _ && $info[4] == $>;
    }
}

# The options the tools are given, as words that can be told apart again
# (each word's blanks and % escaped): dgntool render reads them from the
# undo state to tell the kinds of flag apart.
sub tool_options {
    my ($run) = @_;
    return join(' ', map { (my $word = $_) =~ s/([%\s])/sprintf('%%%02X', ord $1)/ge; $word } @{ $run->{args} });
}

# What the marker and the undo state record of this run.
sub run_facts {
    my ($run, $design_file, $database) = @_;
    my $facts = {
        design => real_path($design_file), design_name => $design_file,
        database => recorded_database($database), database_name => $database,
        run_id => $run->{ppid}, workdir => Cwd::getcwd(),
        pid => $$, started => strftime('%Y-%m-%d %H:%M:%S', localtime), command => $run->{command},
        options => tool_options($run),
    };
    postgres_run_facts($run, $facts) if is_postgres_name($database);
    return $facts;
}

# Makes the safety copies of $design_file and the run's database in a
# child, so that they can be made while the extractor reads the design file;
# finish_copies waits for them.
sub start_copies {
    my ($run, $design_file) = @_;
    return unless $run->{backup} && $run->{safety};
    my $facts = run_facts($run, $design_file, $run->database);
    pipe(my $reader, my $writer) or refuse($run, 1, "cannot start the safety copies: $!");
    STDOUT->flush;
    STDERR->flush;
    my $pid = fork;
    refuse($run, 1, "cannot start the safety copies: $!") unless defined $pid;
    if ($pid == 0) {
        close($reader);
        $SIG{$_} = 'DEFAULT' for grep { ref $SIG{$_} } qw(INT TERM HUP);
        my $made = eval { $run->{safety}->make_copies($facts->{database}); 1 };
        print {$writer} $@ unless $made;
        close($writer);
        _exit($made ? 0 : 1);
    }
    close($writer);
    $run->{copier} = { pid => $pid, reader => $reader, facts => $facts };
}

# Waits for the copies and writes the marker: from here on the run may
# change the files, and a failure puts them back.
sub finish_copies {
    my ($run) = @_;
    $run->{changing} = 1;
    return unless defined $run->{copier};
    my $rc = Vornel::ToolGroup::wait_for_child($run->{copier}{pid});
    my $reader = $run->{copier}{reader};
    my $error = do { local $/; <$reader> } // '';
    my $facts = $run->{copier}{facts};
    undef $run->{copier};
    check_interrupt($run);
    if ($rc != 0) {
        $error ||= "the copier ended with status $rc\n";
        refuse($run, 1, "cannot make the safety copies of " . files_of($facts) . ": $error"
                        . "nothing was changed; --no-backup runs without them");
    }
    $facts->{database_copy} = -e $run->{safety}->path('run') . '/database.db' ? 'yes' : 'no';
    my $marked_now = eval { $run->{safety}->mark_running($facts); 1 };
    refuse($run, 1, "cannot mark the run in " . $run->{safety}->folder . ": $@nothing was changed")
        unless $marked_now;
    $run->{marked} = 1;
    # The joiner's host records its commit point there (dgnhost's MS_DBCOMMIT).
    $ENV{MS_DBCOMMIT} = $run->{safety}->commit_record if ($facts->{database_commit} // '') eq 'journal';
}

# The completed run's changes are kept: durable, with its copies as the
# state --undo puts back.
sub commit_run {
    my ($run) = @_;
    return unless $run->{marked};
    check_postgres_changes_kept($run);
    check_interrupt($run);
    my $committed = eval { $run->{safety}->commit; 1 };
    my $error = $@;
    if (!$committed && $run->{safety}->running && $run->{safety}->commit_decided) {
        $run->{marked} = 0;
        print "\n$ME: the run completed, but committing its database changes failed: "
              . $run->{safety}->shown($error);
        say_note($run, "the next run or --recover commits them; the design file keeps the run's changes");
        leave($run, 1);
    }
    if (!$committed && $run->{safety}->running) {
        fail($run, 1, "the run completed but could not be made durable: $error- run stopped");
    }
    $run->{marked} = 0;
    say_note($run, "the run's changes are kept, but its undo state is incomplete: $error")
        unless $committed;
}

# ---- the run summary ---------------------------------------------------------

# Runs one step, timed when a summary is asked for.
sub timed {
    my ($run, $name, $code) = @_;
    return $run->{summary} ? $run->{summary}->time_step($name, $code) : $code->();
}

# Rows the run changed in the database, against the copy taken before it (a
# database the run made was empty before it). Unknown without the copy.
sub count_database_changes {
    my ($run) = @_;
    return unless $run->{summary};
    my $copy = $run->{marked} ? $run->{safety}->path('run') . '/database.db' : undef;
    my $before = defined $copy && -e $copy ? $copy : defined $run->{made_database} ? ':memory:' : undef;
    $run->{summary}->count_database_changes($before, $run->{sqlite_database});
}

# ---- undo and recover ----------------------------------------------------------

sub undo_last_run {
    my ($run, $design_file) = @_;
    my $facts = eval { $run->{safety}->last_run };
    refuse($run, 1, "cannot undo: $@") if $@;
    refuse($run, 1, "cannot undo: no completed run of $design_file is kept to undo") unless $facts;
    refuse_postgres_undo($run, $facts);
    eval { $run->{safety}->check_facts($facts, $run->{safety}->path('undo/after')) };
    refuse($run, 1, "cannot undo: $@") if $@;
    my $files = files_of($facts);
    my @changed = eval { $run->{safety}->changed_since($facts) };
    refuse($run, 1, "cannot undo: $@") if $@;
    if (@changed) {
        my @names = map { $_ eq $facts->{design} ? $design_file : $facts->{database_name} } @changed;
        refuse($run, 1, "cannot undo: " . join(' and ', @names) . (@names > 1 ? ' have' : ' has')
                        . " changed since the last run ended ($facts->{ended}); "
                        . "undoing would throw those changes away");
    }
    my $undone = eval { $run->{safety}->undo($facts); 1 };
    refuse($run, 1, "undo did not finish: $@the next run or --recover finishes it") unless $undone;
    say_note($run, "undone: $files are back as they were before the run of $facts->{started} "
                   . "($facts->{command})");
    leave($run, 0);
}

# ---- the stages of a run ------------------------------------------------------

# --undo and --recover: the design file's lock, what an earlier run left
# finished, the last run undone; then the driver ends.
sub undo_or_recover {
    my ($run) = @_;
    my $design = $run->{design};
    refuse($run, 1, "--undo and --recover need the design file: -F design_file") unless defined $design;
    refuse($run, 1, "$design is not a file") unless -f $design;
    $run->{named}{database} = (database_name($run, $design))[0];
    my $recovered = lock_and_recover($run, $design);
    undo_last_run($run, $design) if $run->{mode}{'--undo'};
    say_note($run, "nothing to recover: no run on $design was left unfinished") unless $recovered;
    leave($run, 0);
}

# The joiner's check comes after what an earlier run left is put back, so
# that a start with a bad option still finishes that, and before anything
# of this run is made.
sub check {
    my ($run) = @_;
    timed($run, 'check', sub { check_options($run) });
    $ENV{QBT_options_checked} = 1;
    progress_to($run, 0);
}

# The extractor, and its run settings. From here a failed run leaves no run
# files behind; -k keeps those of a failure after the extraction for a look.
sub extract {
    my ($run) = @_;
    $run->{unfinished_run_id} = $run->{ppid};
    timed($run, $run->{extractor}, sub { run_tool($run, $run->{extractor}, @{ $run->{args} }) });
    apply_run_settings($run);
}

# A list file's design file, known from the extractor's run settings, is
# locked now; a run put back then is extracted again.
sub lock_listed_design {
    my ($run) = @_;
    my $listed = $ENV{QBT_dgnname};
    return unless -f $listed;
    $run->{named}{database} = (database_name($run, $listed))[0];
    extract($run) if lock_and_recover($run, $listed);
}

# What the extractor found: in the summary, and checked for a selection
# that gives no element.
sub take_extraction {
    my ($run) = @_;
    progress_to($run, 40);
    if ($run->{summary}) {
        $run->{summary}->set(extractor => $run->{extractor});
        $run->{summary}->set(point_records => $ENV{QBT_maxverts});
        $run->{summary}->set(design_file => $ENV{QBT_dgnname});
    }
    check_selection($run, $ENV{QBT_dgnname});
    undef $run->{unfinished_run_id} if $run->has_option('-k');
}

sub sort_points {
    my ($run) = @_;
    timed($run, 'sorvik', sub { run_tool($run, 'sorvik', "startstp.$run->{ppid}", "sorted.$run->{ppid}") });
    progress_to($run, 50);
}

# The joiner; a run that did not complete fails here. Returns its status.
sub join_chains {
    my ($run) = @_;
    prepare_postgres_joiner($run) if defined $run->{postgres_database};
    $ENV{QBT_summary} = "counts.$run->{ppid}" if $run->{summary};
    my $joined = timed($run, 'vornel', sub { run_tool($run, 'vornel', @{ $run->{args} }) });
    $run->{summary}->read_joiner_counts("counts.$run->{ppid}") if $run->{summary};
    if (!$COMPLETED_STATUS{$joined}) {
        fail_tool($run, 'vornel', $joined);
    }
    return $joined;
}

# The completed run: its run files go (unless -k), and the driver ends with
# the joiner's status.
sub finish {
    my ($run, $joined) = @_;
    progress_to($run, 100);
    undef $run->{unfinished_run_id};
    $run->{summary}->set(completed => 1) if $run->{summary};
    unless ($run->has_option('-k')) {
        unlink grep { -e $_ } map { "$_$run->{ppid}" } ('startstp.', 'sorted.', 'dimen.', 'counts.');
    }
    if ($joined != 0) {
        print "\n$ME: vornel stopped at its label limit (-m) with status $joined - the run completed\n";
        say_note($run, "the labels up to the limit and every other change of the run are kept; "
                       . "--undo takes them back");
    }
    leave($run, $joined);
}

# ---- the run -------------------------------------------------------------------

# The run from its command line to its end. A stage that fails, or meets an
# interrupt, ends the driver there (fail, refuse, check_interrupt), and puts
# back what the run changed when the run was marked.
sub main {
    my $run = Vornel::Run->new(command => join(' ', 'perl -S vornel.pl', @ARGV));
    catch_signals($run);
    answer_version_or_help();
    read_command_line($run);
    set_tool_environment($run);
    undo_or_recover($run) if $run->{mode}{'--undo'} || $run->{mode}{'--recover'};
    say_note($run, "--no-backup: no safety copies; a run that fails or is interrupted leaves its changes "
                   . "half done, and it cannot be undone") unless $run->{backup};

    # Node options need the node table's entity number before the extractor,
    # which links node records to it; for a list file the design file is
    # known only from the extractor's run settings. Either way the database
    # is made only after the extractor has opened and read the design file.
    # The design file's lock comes first; for a list file it comes after the
    # extraction, which only reads.
    my $design = $run->{design};
    if (defined $design && -f $design) {
        $run->{named}{database} = (database_name($run, $design))[0];
        lock_and_recover($run, $design);
    }
    check($run);
    if (defined $design) {
        set_database_environment($run, $design);
        start_copies($run, $design);
    }
    extract($run);
    lock_listed_design($run) unless defined $design;
    take_extraction($run);
    set_database_environment($run, $ENV{QBT_dgnname}) unless defined $design;
    $run->{summary}->set(database => $run->database) if $run->{summary};
    start_copies($run, $ENV{QBT_dgnname}) unless defined $design;
    finish_copies($run);
    make_default_database($run, $design // $ENV{QBT_dgnname});
    sort_points($run);
    my $joined = join_chains($run);
    count_database_changes($run);
    commit_run($run);
    finish($run, $joined);
}

main();
