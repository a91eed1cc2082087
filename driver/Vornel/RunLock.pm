package Vornel::RunLock;
# One run at a time on a design file: an advisory lock (flock) on the file
# "lock" in the design file's folder of run state. The lock is taken at once
# or not at all. The descriptor is handed down to the tools and through them
# to the design host, so the kernel releases the lock only when the last
# process of the run is gone - a killed run never leaves a stale lock, and a
# new run never restores under a writer.
#
# The holder (pid, start, command line) is in the lock file before anyone can
# see the lock: a run writes it into a new file of its own, locks that, and
# only then gives it the name "lock" - by a hard link when there is no lock
# file, by a rename over a lock file that nobody holds. So a run refused the
# lock always reads who holds it, from the very file it failed to lock, and
# never takes a run that is starting for one that died.
use strict;
use warnings;
use Errno qw(EINTR EWOULDBLOCK ENOENT EEXIST ELOOP EPERM EOPNOTSUPP ENOSYS);
use Fcntl qw(:flock F_GETFD F_SETFD FD_CLOEXEC O_RDWR O_CREAT O_EXCL O_NOFOLLOW);
use POSIX qw(strftime);
use Vornel::Durable qw(open_existing);

# $state: the folder of run state (Vornel::SafetyCopies), opened.
sub new {
    my ($class, $state) = @_;
    return bless { state => $state, fh => undef }, $class;
}

sub path { $_[0]{state}->path('lock') }
sub held { defined $_[0]{fh} }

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

sub holder_text {
    my ($command) = @_;
    return join('', "pid=$$\n", 'process_start=', process_start($$) // '', "\n",
                'started=', strftime('%Y-%m-%d %H:%M:%S', localtime), "\n", "command=$command\n");
}

sub lock_now {
    my ($fh) = @_;
    my $locked;
    do { $locked = flock($fh, LOCK_EX | LOCK_NB) } while (!$locked && $! == EINTR);
    return 1 if $locked;
    die "cannot lock: $!\n" unless $! == EWOULDBLOCK;
    return 0;
}

sub same_file {
    my ($fh, $path) = @_;
    my @open = stat($fh);
    my @named = lstat($path);
    return @open && @named && $open[0] == $named[0] && $open[1] == $named[1];
}

# A new file of this run's own beside the lock, holding $text, locked.
# Undef when the folder is gone (a run that ended took it away).
sub new_lock_file {
    my ($self, $text) = @_;
    for (1 .. 10) {
        my $name = sprintf('lock.%d.%08x', $$, int(rand(0xffffffff)));
        my $path = $self->{state}->path($name);
        if (sysopen(my $fh, $path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0644)) {
            syswrite($fh, $text) == length($text) or die "cannot write $path: $!\n";
            lock_now($fh) or die "cannot lock $path\n";
            return ($fh, $path);
        }
        return () if $! == ENOENT;
        die "cannot create $path: $!\n" unless $! == EEXIST;
    }
    die "cannot create a lock file in " . $self->{state}->folder . "\n";
}

# Takes the lock without waiting, the holder text naming $command: 1 when
# taken; 0 when another run holds it (then holder() says who); undef when the
# folder of run state went away meanwhile (open it again and retry).
sub try_take {
    my ($self, $command) = @_;
    my $text = holder_text($command);
    for (1 .. 10) {
        my ($mine, $mine_path) = $self->new_lock_file($text) or return undef;
        my ($outcome, $fh) = eval { $self->put_in_place($mine, $mine_path, $text) };
        my $error = $@;
        unlink $mine_path;
        die $error if $error;
        next if $outcome eq 'again';
        return 0 if $outcome eq 'held';
        $self->{fh} = $fh;
        $self->remove_leftovers;
        return 1;
    }
    die "cannot lock " . $self->path . ": it is replaced again and again\n";
}

# Gives the locked file $mine the name "lock". Returns ('taken', the
# handle that holds the lock), ('held') when another run holds it (its
# holder read), or ('again').
sub put_in_place {
    my ($self, $mine, $mine_path, $text) = @_;
    my $lock = $self->path;
    return ('taken', $mine) if link($mine_path, $lock);
    if ($! != EEXIST) {
        die "cannot lock $lock: $!\n" unless grep { $! == $_ } (EPERM, EOPNOTSUPP, ENOSYS);
        my @made = make_in_place($lock, $text);
        return @made if @made;
    }
    my $held = open_existing($lock, O_RDWR);
    if (!$held) {
        return ('again') if $! == ENOENT;
        die "$lock is a symbolic link: the run never follows one in its folder of run state\n"
            if $! == ELOOP;
        die "cannot open $lock: " . ($!{EINVAL} ? 'it is not a regular file' : $!) . "\n";
    }
    if (!lock_now($held)) {
        $self->{holder} = read_holder($held);
        return ('held');
    }
    # Nobody holds it: the run that made it is over. Still the lock, and not
    # one that another run took away and made anew meanwhile?
    return ('again') unless same_file($held, $lock);
    rename($mine_path, $lock) or die "cannot put a new lock file in place of $lock: $!\n";
    return ('taken', $mine);
}

# On a file system without hard links a missing lock file is made under its
# own name, locked, then written: a run that sees it in between finds it
# locked and naming nobody, which counts as a run at work (holder_alive).
# An empty list when there is one already.
sub make_in_place {
    my ($lock, $text) = @_;
    if (!sysopen(my $fh, $lock, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0644)) {
        return () if $! == EEXIST;
        die "cannot create $lock: $!\n";
    } else {
        return ('again') unless lock_now($fh);
        syswrite($fh, $text) == length($text) or die "cannot write $lock: $!\n";
        return ('taken', $fh);
    }
}

sub holder_text_of {
    my ($fh) = @_;
    sysseek($fh, 0, 0);
    my $text = '';
    sysread($fh, $text, 65536);
    return $text;
}

sub read_holder {
    my ($fh) = @_;
    my %holder;
    for my $line (split /\n/, holder_text_of($fh)) {
        $holder{$1} = $2 if $line =~ /^(\w+)=(.*)$/;
    }
    return \%holder;
}

# Lock files of runs whose driver died between making one and naming it.
sub remove_leftovers {
    my ($self) = @_;
    opendir(my $dir, $self->{state}->path('.')) or return;
    for my $name (readdir($dir)) {
        next unless $name =~ /^lock\.(\d+)\.[0-9a-f]{8}$/ && $1 != $$ && !kill(0, $1) && !$!{EPERM};
        unlink $self->{state}->path($name);
    }
    closedir($dir);
}

# Who held the lock at the last failed try: pid, process_start, started,
# command; an empty hash when the file said nothing.
sub holder { $_[0]{holder} // {} }

# Whether the holder's driver still runs (its tools may outlive it briefly).
# A held lock that names nobody belongs to a run being started.
sub holder_alive {
    my ($self, $holder) = @_;
    return 1 unless defined $holder->{pid} && $holder->{pid} =~ /^\d+$/;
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
