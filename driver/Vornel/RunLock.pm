package Vornel::RunLock;
# One run at a time on a design file: an advisory lock (flock) on the file
# "lock" in the design file's folder of run state. The lock is taken at once
# or not at all; its holder writes its pid, start and command line into the
# file so that a refused run can name it. The descriptor is handed down to
# the tools and through them to the design host, so the kernel releases the
# lock only when the last process of the run is gone - a killed run never
# leaves a stale lock, and a new run never restores under a writer.
use strict;
use warnings;
use Errno qw(EINTR EWOULDBLOCK ENOENT);
use File::Basename qw(dirname);
use Fcntl qw(:flock F_GETFD F_SETFD FD_CLOEXEC O_RDWR O_CREAT);
use POSIX qw(strftime);
use Time::HiRes qw(sleep time);

sub new {
    my ($class, $folder) = @_;
    return bless { path => "$folder/lock", fh => undef }, $class;
}

sub path { $_[0]{path} }
sub held { defined $_[0]{fh} }

# Takes the lock without waiting; true when taken. A lock file removed and
# made anew by another run while we waited for it is not the lock any more:
# then we try again on the new one.
sub try_take {
    my ($self) = @_;
    for (1 .. 10) {
        my $fh;
        if (!sysopen($fh, $self->{path}, O_RDWR | O_CREAT, 0644)) {
            # The folder went with the last run that used it: make it again.
            my $folder = dirname($self->{path});
            die "cannot open $self->{path}: $!\n" unless $! == ENOENT && (mkdir($folder) || -d $folder);
            redo;
        }
        my $locked;
        do { $locked = flock($fh, LOCK_EX | LOCK_NB) } while (!$locked && $! == EINTR);
        if (!$locked) {
            die "cannot lock $self->{path}: $!\n" unless $! == EWOULDBLOCK;
            return 0;
        }
        my @open = stat($fh);
        my @named = stat($self->{path});
        if (@named && $open[0] == $named[0] && $open[1] == $named[1]) {
            $self->{fh} = $fh;
            return 1;
        }
        close($fh);
    }
    die "cannot lock $self->{path}: it is replaced again and again\n";
}

# Waits up to $seconds for the lock; true when taken.
sub take_within {
    my ($self, $seconds) = @_;
    my $until = time + $seconds;
    while (1) {
        return 1 if $self->try_take;
        return 0 if time >= $until;
        sleep(0.1);
    }
}

# The start of process $pid in clock ticks since boot, which tells it from a
# later process that got the same pid; undef when there is no such process.
sub process_start {
    my ($pid) = @_;
    open(my $in, '<', "/proc/$pid/stat") or return undef;
    my $line = <$in> // '';
    close($in);
    $line =~ s/^.*\)\s+//s;    # the name in parentheses may hold anything
    my @fields = split /\s+/, $line;
    return $fields[19];
}

# Records this process as the holder.
sub write_holder {
    my ($self, $command) = @_;
    my $fh = $self->{fh};
    my $text = join('', "pid=$$\n", 'process_start=', process_start($$) // '', "\n",
                    'started=', strftime('%Y-%m-%d %H:%M:%S', localtime), "\n",
                    "command=$command\n");
    truncate($fh, 0);
    sysseek($fh, 0, 0);
    syswrite($fh, $text);
}

# The holder as written into the lock file: pid, process_start, started,
# command; an empty hash when the file says nothing.
sub holder {
    my ($self) = @_;
    my %holder;
    if (open(my $in, '<', $self->{path})) {
        while (my $line = <$in>) {
            chomp $line;
            $holder{$1} = $2 if $line =~ /^(\w+)=(.*)$/;
        }
        close($in);
    }
    return \%holder;
}

# Whether the holder's driver still runs (its tools may outlive it briefly).
sub holder_alive {
    my ($self, $holder) = @_;
    return 0 unless defined $holder->{pid} && $holder->{pid} =~ /^\d+$/;
    my $start = process_start($holder->{pid});
    return 0 unless defined $start;
    return 1 unless defined $holder->{process_start} && $holder->{process_start} ne '';
    return $start eq $holder->{process_start};
}

sub describe_holder {
    my ($holder) = @_;
    return 'a run whose driver did not say who it is' unless defined $holder->{pid};
    return "pid $holder->{pid}, started $holder->{started}: $holder->{command}";
}

# Lets the tools started from now on inherit the lock's descriptor.
sub inheritable_fd {
    my ($self) = @_;
    return undef unless $self->{fh};
    my $flags = fcntl($self->{fh}, F_GETFD, 0);
    fcntl($self->{fh}, F_SETFD, $flags & ~FD_CLOEXEC) if defined $flags;
    return fileno($self->{fh});
}

sub release {
    my ($self) = @_;
    close($self->{fh}) if $self->{fh};
    $self->{fh} = undef;
}

1;
