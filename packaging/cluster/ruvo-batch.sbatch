#!/bin/bash
# ruvo-batch.sbatch - one share of a batch of greetings for each task of a Slurm array:
#
#   sbatch --array=0-K ruvo-batch.sbatch LIST.csv FOLDER [ruvo-export options]
#
# K + 1 tasks draw the list's rows between them (task i the rows r with r mod (K + 1) = i),
# each on a machine of its own with all of its cores. LIST.csv and FOLDER must be on storage
# every node sees; ruvo-export is taken from PATH. Drawing is done in node-local scratch
# ($TMPDIR) when FOLDER is on NFS. A task that failed or was stopped is requeued
# (scontrol requeue JOBID_I), or sent again alone with its share named:
#   sbatch --array=I ruvo-batch.sbatch LIST.csv FOLDER --share I/(K+1) [options]
# Either way it draws only the rows still missing.
#SBATCH --job-name=ruvo-batch
#SBATCH --nodes=1
#SBATCH --ntasks=1
#SBATCH --exclusive
#SBATCH --requeue
#SBATCH --open-mode=append
#SBATCH --output=ruvo-batch-%A_%a.log
set -eu
if [ $# -lt 2 ]; then
  echo "usage: sbatch --array=0-K ruvo-batch.sbatch LIST.csv FOLDER [ruvo-export options]" >&2
  exit 2
fi
list=$1
folder=$2
shift 2
exec ruvo-export --batch "$list" --jobs "${SLURM_CPUS_ON_NODE:-$(nproc)}" "$@" -- "$folder"
