package Vornel::ToolGroup;
# The processes of a run. Each tool runs in a process group of its own, so
# that the console interrupt reaches the driver only and the driver decides
# what happens; the design host that a tool starts joins the tool's group.
# A tool dies with the driver (PR_SET_PDEATHSIG), and the driver adopts what
# its tools leave behind (PR_SET_CHILD_SUBREAPER), so it can tell when every
# process of a group is gone before it touches the files they wrote.
use strict;
use warnings;
use Errno qw(EINTR ECHILD);
use POSIX qw(WNOHANG setpgid _exit);
use Time::HiRes qw(sleep time);
use Vornel::Syscall;

use constant { PR_SET_PDEATHSIG => 1, PR_SET_CHILD_SUBREAPER => 36, SIGKILL_NUMBER => 9 };

sub prctl {
    my ($option, $value) = @_;
    my $call = Vornel::Syscall::number('prctl');
    return $call < 0 ? -1 : syscall($call, $option, $value, 0, 0, 0);
}

# Orphans of the run's processes come to this process, not to init.
sub adopt_orphans { prctl(PR_SET_CHILD_SUBREAPER, 1) }

# Statuses of children reaped while waiting for something else.
my %ended;

# Reaps every child that has ended, remembering its wait status.
sub reap_ended {
    while ((my $pid = waitpid(-1, WNOHANG)) > 0) {
        $ended{$pid} = $?;
    }
}

# Waits for child $pid and returns its wait status; signal handlers run
# while waiting (a handler may stop the child).
sub wait_for_child {
    my ($pid) = @_;
    return delete $ended{$pid} if exists $ended{$pid};
    while (1) {
        my $got = waitpid($pid, 0);
        return $? if $got == $pid;
        return delete $ended{$pid} // -1 if $got == -1 && $! == ECHILD;
    }
}

# Starts $program with @args as the leader of a new process group and
# returns its pid. The child dies with the driver; signals the driver
# ignores stay ignored, as with system().
sub start {
    my ($program, @args) = @_;
    my $driver = $$;
    STDOUT->flush;
    STDERR->flush;
    my $pid = fork;
    die "cannot start $program: $!\n" unless defined $pid;
    if ($pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL_NUMBER);
        _exit(137) if getppid() != $driver;    # the driver died before prctl
        # The driver's handlers would run here until exec resets them.
        $SIG{$_} = 'DEFAULT' for grep { ref $SIG{$_} } keys %SIG;
        # Out of the terminal's foreground group, a tool may still write to
        # it (with "stty tostop" SIGTTOU would stop it there for good).
        $SIG{TTOU} = 'IGNORE';
        { no warnings 'exec'; exec { $program } @args; }
        print STDERR "cannot start $program: $!\n";
        _exit(127);
    }
    setpgid($pid, $pid);    # whichever of the two comes first
    return $pid;
}

# Whether a process of $group still runs. An ended process that nobody
# reaped yet (adopted elsewhere when the kernel lacks the subreaper) still
# counts for kill(2), so members are looked up in /proc.
# Whether process $pid runs (an ended one not reaped yet does not).
sub process_running {
    my ($pid) = @_;
    open(my $in, '<', "/proc/$pid/stat") or return 0;
    my $line = <$in> // '';
    close($in);
    $line =~ s/^.*\)\s+//s;
    return ((split /\s+/, $line)[0] // 'Z') ne 'Z';
}

sub group_alive {
    my ($group) = @_;
    reap_ended();
    return 0 unless kill(0, -$group);
    opendir(my $proc, '/proc') or return 1;
    my @pids = grep { /^\d+$/ } readdir($proc);
    closedir($proc);
    for my $pid (@pids) {
        open(my $in, '<', "/proc/$pid/stat") or next;
        my $line = <$in> // '';
        close($in);
        $line =~ s/^.*\)\s+//s;
        my ($state, undef, $process_group) = split /\s+/, $line;
        return 1 if defined $process_group && $process_group == $group && $state ne 'Z';
    }
    return 0;
}

# Waits up to $seconds until no process of $group is left; true when gone.
sub wait_group_gone {
    my ($group, $seconds) = @_;
    my $until = time + $seconds;
    while (group_alive($group)) {
        return 0 if time >= $until;
        sleep(0.02);
    }
    return 1;
}

# Stops every process of $group: SIGTERM (the host closes its file), then
# SIGKILL for what is left after a grace; true once the group is gone.
sub stop_group {
    my ($group, $grace, $limit) = @_;
    kill('TERM', -$group);
    return 1 if wait_group_gone($group, $grace);
    kill('KILL', -$group);
    return wait_group_gone($group, $limit);
}

1;
